/*
 * Describes the machine and tests it against the exclusion settings by model name, memory and SDK
 * level. One match is enough to exclude it, and a value that is unknown or a limit of 0 switches
 * off its own test only.
 */
#include "ads/DeviceInfo.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"

namespace StandardModule {
namespace {

// The cast to unsigned char matters for bytes above 127, since std::tolower is undefined for
// negative values.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

DeviceInfo::Device DeviceInfo::Current() {
    Device d;
    d.model = engine::Application::deviceModel();
    const long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure, and memoryMb then keeps its default. For example, 1048576 pages
    // of 4096 bytes make 4096 MB.
    if (pages > 0 && size > 0) d.memoryMb = static_cast<int64_t>(pages) * size / (1024 * 1024);
    return d;
}

// Null settings exclude nothing. The limits are strict: with a threshold of 2048, a device with
// 2048 MB stays in.
bool DeviceInfo::IsCurrentDeviceExcluded(const DeviceExclusionSettings* settings, const Device& device) {
    bool excluded = false;
    if (settings) {
        const std::string model = Lower(device.model);
        if (device.model != "n/a")
            excluded = std::any_of(settings->excludedDevices.begin(), settings->excludedDevices.end(),
                                   [&](const std::string& entry) {
                                       return !entry.empty() && model.find(Lower(entry)) != std::string::npos;
                                   });
        excluded = excluded || (device.memoryMb > 0 && settings->memoryThreshold > 0 &&
                                device.memoryMb < settings->memoryThreshold);
        excluded = excluded || (device.sdkLevel > 0 && settings->minimumSdkVersion > 0 &&
                                device.sdkLevel < settings->minimumSdkVersion);
    }
    engine::Debug::Log("Is our device [model:" + device.model + ", ram:" + std::to_string(device.memoryMb) +
                       ", sdk:" + std::to_string(device.sdkLevel) + "] excluded? " + (excluded ? "True" : "False"));
    return excluded;
}

}  // namespace StandardModule
