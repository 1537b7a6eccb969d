// The reminder schedule is read back from the data folder and the ad server's answers come from the
// network: any bytes as either must give a schedule (perhaps empty) or an ad result, never a crash.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Debug.h"
#include "services/AdNetwork.h"
#include "services/NotificationSchedule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file = [] {
        engine::Debug::SetEcho(false);
        return std::filesystem::temp_directory_path() / ("lexigrid-fuzz-schedule-" + std::to_string(::getpid()));
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    services::SimulatedAdNetwork::ParseServerAnswer(text);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    services::NotificationSchedule schedule(file);
    schedule.Load();
    schedule.TakeDue(INT64_MAX);  // every entry read is usable
    std::filesystem::remove(file);
    return 0;
}
