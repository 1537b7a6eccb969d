/*
 * Drives BatteryUsage with a simulated clock and a made-up power-supply folder, checking when it
 * samples, how it sums battery use over spans of 15, 30, 60 and 90 minutes, and which supplies it
 * counts. Tests write supply files, advance the host and call LogNewUpdate, then look at the
 * returned sums, the sample queue and the reports. BatteryUsage keeps its state in statics, so the
 * fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/testing/HeadlessHost.h"
#include "foundation/BatteryUsage.h"

using namespace engine;
using StandardModule::BatteryUsage;

namespace {

// A power-supply folder of our own: supplies are folders of one-line files, as the kernel lists them.
struct Battery : ::testing::Test {
    // Must be declared before folder, whose initializer asks the host for its data path.
    HeadlessHost host;
    std::filesystem::path folder = host.dataPath() / "power_supply";
    std::vector<BatteryUsage::Report> reports;

    Battery() {
        std::filesystem::create_directories(folder);
        BatteryUsage::SetPowerSupplyFolder(folder);
        BatteryUsage::Reset();
        BatteryUsage::onReport = [this](const BatteryUsage::Report& r) { reports.push_back(r); };
    }
    ~Battery() override {
        // The callback captures this fixture and the static would outlive it.
        BatteryUsage::onReport = nullptr;
        BatteryUsage::SetPowerSupplyFolder("/sys/class/power_supply");
        BatteryUsage::Reset();
    }
    // Rewrites only the files named; others from an earlier call for the same supply stay.
    void Supply(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        std::filesystem::create_directories(folder / name);
        for (const auto& [file, text] : files) std::ofstream(folder / name / file) << text << "\n";
    }
    void Level(int percent) { Supply("BAT0", {{"type", "Battery"}, {"capacity", std::to_string(percent)}}); }
    // Ten seconds on, then a sample.
    std::array<float, 4> Sample() {
        host.Advance(10);
        return BatteryUsage::LogNewUpdate();
    }
};

TEST_F(Battery, SamplesEveryTenSecondsAndNoSooner) {
    Level(80);
    host.Advance(5);
    EXPECT_EQ(BatteryUsage::LogNewUpdate(), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(BatteryUsage::updateQueue.empty());
    host.Advance(5);
    BatteryUsage::LogNewUpdate();
    ASSERT_EQ(BatteryUsage::updateQueue.size(), 1u);
    EXPECT_FLOAT_EQ(BatteryUsage::updateQueue[0].level, 0.8f);
    host.Advance(5);
    EXPECT_EQ(BatteryUsage::LogNewUpdate(), (std::array<float, 4>{0, 0, 0, 0}));  // 5 s after the last one
    EXPECT_EQ(BatteryUsage::updateQueue.size(), 1u);
    EXPECT_EQ(*BatteryUsage::NextSampleTime(), BatteryUsage::timeSinceLastUpdate + 10);
}

TEST_F(Battery, UseOverEachSpanAndTheReportsAtItsLength) {
    // One percent every 100 samples (1000 s): the spans see 0, 1, 3 and 5 percent.
    for (int i = 0; i < 540; ++i) {
        // Integer division holds the level for 100 samples: 90 for samples 1 to 100, 89 from
        // sample 101, and 85 from sample 501.
        Level(90 - i / 100);
        Sample();
    }
    // At ten seconds a sample the spans are 90, 180, 360 and 540 samples long, so the loop ends
    // just as the longest one reports.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].minutes, 15);
    EXPECT_EQ(reports[1].minutes, 30);
    EXPECT_EQ(reports[2].minutes, 60);
    EXPECT_EQ(reports[3].minutes, 90);
    EXPECT_FLOAT_EQ(reports[0].used, 0);       // samples 1..90 all at 90 %
    EXPECT_NEAR(reports[1].used, 0.01, 1e-6);  // the drop at sample 101
    EXPECT_NEAR(reports[3].used, 0.05, 1e-6);
    EXPECT_NEAR(reports[3].level, 0.85, 1e-6);
    EXPECT_EQ(reports[3].targetFrameRate, 60);
    Level(80);
    const auto sums = Sample();        // a five-percent fall in the last ten seconds counts in every span
    EXPECT_NEAR(sums[0], 0.06, 1e-6);  // with the percent lost at sample 501
    EXPECT_NEAR(sums[3], 0.10, 1e-6);
    EXPECT_EQ(reports.size(), 4u);  // 541 samples: no report
}

TEST_F(Battery, KeepsAtMostNinetyMinutesOfSamplesAndOneMore) {
    Level(50);
    for (int i = 0; i < 600; ++i) Sample();
    // 541 samples have 540 gaps of ten seconds, which is 5400 s; the 59 oldest of the 600 are
    // gone.
    EXPECT_EQ(BatteryUsage::updateQueue.size(), 541u);
    EXPECT_EQ(BatteryUsage::updateQueue.back().time - BatteryUsage::updateQueue.front().time, 5400);
}

TEST_F(Battery, ReadsSystemBatteriesOnlyAndNoneCleanly) {
    EXPECT_EQ(BatteryUsage::CurrentBatteryLevel(), std::nullopt);
    EXPECT_EQ(Sample(), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Sample(), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(BatteryUsage::updateQueue.empty());
    EXPECT_EQ(BatteryUsage::NextSampleTime(), std::nullopt);  // nothing to wake for
    // Several reads found no battery, yet the message is logged once.
    EXPECT_EQ(host.CountLogs("[BatteryUsage] No battery"), 1);

    Supply("AC", {{"type", "Mains"}, {"online", "1"}});
    Supply("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "5"}});  // a mouse's
    Supply("BAT1", {{"type", "Battery"}, {"capacity", "not a number"}});
    EXPECT_EQ(BatteryUsage::CurrentBatteryLevel(), std::nullopt);
    // With no capacity file the level is energy_now over energy_full, 30/40 = 0.75. BAT1 is still
    // unreadable and is left out, not averaged in as zero.
    Supply("BAT0", {{"type", "Battery"}, {"energy_now", "30000000"}, {"energy_full", "40000000"}});
    EXPECT_FLOAT_EQ(*BatteryUsage::CurrentBatteryLevel(), 0.75f);
    Supply("BAT1", {{"type", "Battery"}, {"capacity", "25"}});
    EXPECT_FLOAT_EQ(*BatteryUsage::CurrentBatteryLevel(), 0.5f);  // two batteries: their mean
    // Sampling starts once a battery appears, even after earlier samples found none.
    Sample();
    EXPECT_EQ(BatteryUsage::updateQueue.size(), 1u);
    EXPECT_TRUE(BatteryUsage::NextSampleTime().has_value());
}

}  // namespace
