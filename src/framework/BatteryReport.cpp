/*
 * Turns battery samples into analytics events; the sampler's reports reach Send only after Install
 * has set it as the handler.
 */
#include "framework/BatteryReport.h"

#include "engine/base/NumberText.h"
#include "framework/PlayerStat.h"

namespace StandardModule {

void BatteryReport::Install() { BatteryUsage::onReport = Send; }

std::string BatteryReport::NumberText(float value) { return engine::NumberText::Shortest(value); }

void BatteryReport::Send(const BatteryUsage::Report& report) {
    // The numbers are converted to text because the event carries them in its general-purpose text
    // fields.
    PlayerStat stat;
    stat.counter = "battery level";
    stat.type = std::to_string(report.minutes);
    stat.type_2 = NumberText(report.used);
    stat.game_mode = std::to_string(report.targetFrameRate);
    stat.game_mode_2 = NumberText(report.level);
    stat.SendEvent("Tutorial Complete");
}

}  // namespace StandardModule
