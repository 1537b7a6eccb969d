#pragma once
#include <cstdint>
#include <string>

#include "ads/AdUnitSettings.h"

namespace StandardModule {

// The device as the ad exclusion sees it: its model name, memory and platform SDK level.
class DeviceInfo {
public:
    struct Device {
        std::string model;  // "n/a" when unknown
        int64_t memoryMb = 0;
        int32_t sdkLevel = 0;  // no platform SDK level on a desktop
    };
    static Device Current();
    // Logged as "Is our device [model:{0}, ram:{1}, sdk:{2}] excluded? {3}". Null settings exclude nothing.
    static bool IsCurrentDeviceExcluded(const DeviceExclusionSettings* settings, const Device& device = Current());
};

}  // namespace StandardModule
