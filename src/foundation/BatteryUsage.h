#pragma once
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace StandardModule {

// Samples the battery level every ten seconds of real time and tells how much charge was used over the last
// 15, 30, 60 and 90 minutes; at 15, 30, 60 and 90 minutes of samples it hands a report to `onReport`
// (the analytics event). Class-wide state, main thread only.
class BatteryUsage {
public:
    struct Sample {
        double time;  // seconds since start-up, real time
        float level;  // 0..1
    };
    struct Report {
        int minutes;          // 15, 30, 60 or 90
        float used;           // charge used over those minutes, 0..1
        int targetFrameRate;  // the engine's at report time
        float level;          // the battery's now
    };
    static constexpr double kSampleSeconds = 10;
    static constexpr size_t kMostSamples = 541;  // 90 minutes of samples, and the one before them

    static std::vector<Sample> updateQueue;
    static double timeSinceLastUpdate;  // time of the last sample (start-up when none yet)
    static std::function<void(const Report&)> onReport;

    // Takes a sample when ten seconds have passed since the last one and returns the use over 15, 30, 60 and
    // 90 minutes; zeros (and no sample) sooner, and on a machine without a battery.
    static std::array<float, 4> LogNewUpdate();
    // When the next call takes a sample (seconds since start-up), or nothing when none will (no battery).
    static std::optional<double> NextSampleTime();

    // The level of the system's batteries (their mean charge, 0..1), or nothing without one. Read from the
    // power-supply folder: entries of type "Battery" that power the system (not a mouse's or a pad's).
    static std::optional<float> CurrentBatteryLevel();
    // Where the power supplies are listed (/sys/class/power_supply unless a test says otherwise).
    static void SetPowerSupplyFolder(std::filesystem::path folder);
    // Back to a fresh start (tests): no samples, the last sample time now.
    static void Reset();

private:
    static void SendReport(size_t entries, const std::array<float, 4>& sums, float level);
};

}  // namespace StandardModule
