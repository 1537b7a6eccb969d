/*
 * Reads battery charge from the system's power-supply files and keeps a sliding list of timed
 * samples. LogNewUpdate is meant to be called repeatedly: it does nothing until the interval has
 * passed, then reads the level, stores it, sums the drops per time window and passes the sums to
 * SendReport. NextSampleTime tells a caller when the next call is worth making. The state is
 * static and has no lock.
 */
#include "foundation/BatteryUsage.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/base/Trim.h"
#include "engine/core/FrameLoop.h"

namespace StandardModule {
namespace {

std::filesystem::path& PowerSupplyFolder() {
    static std::filesystem::path folder = "/sys/class/power_supply";
    return folder;
}

bool batteryMissing = false;  // the last reading found none (said once in the log)

// A file that is missing or cannot be opened gives an empty string, which callers treat as no
// value.
std::string ReadLine(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return std::string(engine::Trim(line, " \t\r\n"));
}

std::optional<double> ReadNumber(const std::filesystem::path& file) {
    const std::string text = ReadLine(file);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "57%" or an empty file gives nothing. The negated
    // comparison rejects NaN along with negative values.
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0)) return std::nullopt;
    return value;
}

// One battery's charge, 0..1: its own percentage, else the ratio of what it holds to what it can hold.
std::optional<float> ChargeOf(const std::filesystem::path& supply) {
    if (auto percent = ReadNumber(supply / "capacity")) return static_cast<float>(std::min(*percent, 100.0) / 100.0);
    // Both values must come from the same kind, since energy and charge are different units. An
    // energy_now of 30 with an energy_full of 40 gives 0.75; a full value of 0 is passed over to
    // avoid dividing by it.
    for (const char* kind : {"energy", "charge"}) {
        auto now = ReadNumber(supply / (std::string(kind) + "_now"));
        auto full = ReadNumber(supply / (std::string(kind) + "_full"));
        if (now && full && *full > 0) return static_cast<float>(std::min(*now / *full, 1.0));
    }
    return std::nullopt;
}

}  // namespace

std::vector<BatteryUsage::Sample> BatteryUsage::updateQueue;
double BatteryUsage::timeSinceLastUpdate = engine::Time::realtimeSinceStartup();
std::function<void(const BatteryUsage::Report&)> BatteryUsage::onReport;

void BatteryUsage::SetPowerSupplyFolder(std::filesystem::path folder) { PowerSupplyFolder() = std::move(folder); }

std::optional<float> BatteryUsage::CurrentBatteryLevel() {
    std::error_code error;
    float sum = 0;
    int batteries = 0;
    // With the error code, a folder that cannot be opened yields no entries, and the result is
    // then nothing. A supply without a scope file reads as empty and is counted.
    for (const auto& entry : std::filesystem::directory_iterator(PowerSupplyFolder(), error)) {
        const std::filesystem::path& supply = entry.path();
        if (ReadLine(supply / "type") != "Battery" || ReadLine(supply / "scope") == "Device") continue;
        if (auto charge = ChargeOf(supply)) {
            sum += *charge;
            ++batteries;
        }
    }
    if (batteries == 0) return std::nullopt;
    // Each battery weighs the same whatever its capacity: 0.8 and 0.4 give 0.6.
    return sum / static_cast<float>(batteries);
}

std::array<float, 4> BatteryUsage::LogNewUpdate() {
    const double now = engine::Time::realtimeSinceStartup();
    if (now - timeSinceLastUpdate < kSampleSeconds) return {0, 0, 0, 0};
    const std::optional<float> level = CurrentBatteryLevel();
    // Set before the battery check, so a machine without one is also read at most once per
    // interval.
    timeSinceLastUpdate = now;
    if (!level) {
        if (!batteryMissing) engine::Debug::Log("[BatteryUsage] No battery; battery use is not sampled.");
        batteryMissing = true;
        return {0, 0, 0, 0};
    }
    batteryMissing = false;
    updateQueue.push_back({now, *level});
    // One sample is added per call, so removing the oldest one is enough to hold the limit.
    if (updateQueue.size() > kMostSamples) updateQueue.erase(updateQueue.begin());

    float in15 = 0, in30 = 0, in60 = 0, in90 = 0;
    std::optional<float> previous;
    for (const Sample& s : updateQueue) {
        if (previous) {
            // A drop belongs to the later of its two samples, whose age decides the windows: at
            // 1000 seconds it counts for 30, 60 and 90 minutes but not for 15. Charging gives a
            // negative drop, which offsets earlier use.
            const float drop = *previous - s.level;
            const double age = now - s.time;
            if (age <= 3600) in60 += drop;
            if (age <= 1800) in30 += drop;
            if (age <= 900) in15 += drop;
            if (age <= 5400) in90 += drop;
        }
        previous = s.level;
    }
    const std::array<float, 4> sums{in15, in30, in60, in90};
    SendReport(updateQueue.size(), sums, *level);
    return sums;
}

std::optional<double> BatteryUsage::NextSampleTime() {
    // After a reading without a battery there is no next time, though LogNewUpdate still looks
    // again if called and clears the flag when it finds one.
    if (batteryMissing) return std::nullopt;
    return timeSinceLastUpdate + kSampleSeconds;
}

void BatteryUsage::SendReport(size_t entries, const std::array<float, 4>& sums, float level) {
    int which = -1;
    // At six samples a minute, 90 entries stand for 15 minutes. The match is exact, and the list
    // grows past 540 and then stays at 541, so each report is sent once until Reset empties it.
    if (entries == 90) which = 0;
    else if (entries == 180) which = 1;
    else if (entries == 360) which = 2;
    else if (entries == 540) which = 3;
    if (which < 0 || !onReport) return;
    onReport(Report{static_cast<int>(entries / 6), sums[which], engine::FrameLoop::targetFrameRate(), level});
}

void BatteryUsage::Reset() {
    updateQueue.clear();
    timeSinceLastUpdate = engine::Time::realtimeSinceStartup();
    batteryMissing = false;
}

}  // namespace StandardModule
