/*
 * Drives a stall detector for the main thread in real time: frames are signalled with
 * FrameFinished, a silence longer than the 300 ms limit must yield one report, and paused or idle
 * stretches must yield none. The supervisor is reached through static calls, so its count of
 * stalls is compared with the value read at the start instead of with zero. Each report is
 * acknowledged before the next phase begins.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/base/Debug.h"
#include "framework/NativeSupervisor.h"

namespace {

using namespace std::chrono_literals;
using StandardModule::NativeSupervisor;
using Clock = std::chrono::steady_clock;

// Signals a frame about every 5 ms, far inside the 300 ms limit, so no stall can build up unless
// the machine itself hangs.
void RunFrames(std::chrono::milliseconds duration) {
    for (auto end = Clock::now() + duration; Clock::now() < end;) {
        NativeSupervisor::FrameFinished();
        std::this_thread::sleep_for(5ms);
    }
}

// Returns the first non-empty report, or an empty string once the limit has passed. Callers allow
// 3000 ms, ten times the timeout, to leave room for a slow machine.
std::string WaitForReport(std::chrono::milliseconds limit) {
    for (auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for(10ms))
        if (std::string r = NativeSupervisor::Call("getReport"); !r.empty()) return r;
    return "";
}

TEST(NativeSupervisor, ReportsEachStallOfTheMainThreadOnce) {
    engine::Debug::SetEcho(false);
    NativeSupervisor::Create(300ms);
    NativeSupervisor::Call("start");
    ASSERT_TRUE(NativeSupervisor::IsRunning());
    uint64_t stallsBefore = NativeSupervisor::stallsDetected();

    RunFrames(700ms);
    EXPECT_EQ(NativeSupervisor::GetReport(), "") << "frames kept coming";

    std::string report = WaitForReport(3000ms);  // no frames now
    EXPECT_NE(report.find("has not finished a frame"), std::string::npos) << report;
    NativeSupervisor::Call("reportSent");
    std::this_thread::sleep_for(700ms);  // the same stall goes on: no second report
    EXPECT_EQ(NativeSupervisor::GetReport(), "");
    EXPECT_EQ(NativeSupervisor::stallsDetected(), stallsBefore + 1);

    // Frames must resume first: without them the silence that follows would still belong to the
    // stall already reported.
    RunFrames(100ms);
    EXPECT_NE(WaitForReport(3000ms), "");  // a new stall
    NativeSupervisor::ReportSent();

    NativeSupervisor::FrameFinished();
    NativeSupervisor::SetPaused(true);
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(NativeSupervisor::GetReport(), "") << "a paused app draws no frames on purpose";
    NativeSupervisor::SetPaused(false);
    NativeSupervisor::SetIdle(true);
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(NativeSupervisor::GetReport(), "") << "an idle loop waits for events, with no frame due";
    NativeSupervisor::SetIdle(false);
    EXPECT_NE(WaitForReport(3000ms), "");  // no frame after the wait ended: a stall
    NativeSupervisor::ReportSent();

    NativeSupervisor::Stop();
    EXPECT_FALSE(NativeSupervisor::IsRunning());
    engine::Debug::SetEcho(true);
}

TEST(NativeSupervisor, TimeoutComesFromTheSettingOrDefaultsToFiveSeconds) {
    NativeSupervisor::Call("create");
    EXPECT_EQ(NativeSupervisor::timeout(), 5000ms);  // the shipped settings leave the default
}

}  // namespace
