#pragma once
#include <string>

#include "foundation/BatteryUsage.h"

namespace StandardModule {

// Sends the battery sampler's reports as analytics events: "Tutorial Complete" with counter "battery level",
// the minutes as type, the charge used as type_2, the target frame rate as game_mode and the battery's level
// as game_mode_2.
class BatteryReport {
public:
    static void Install();
    static void Send(const BatteryUsage::Report& report);
    // A number as the event's texts write it: the shortest text that reads back as the same value.
    static std::string NumberText(float value);
};

}  // namespace StandardModule
