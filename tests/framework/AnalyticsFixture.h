/*
 * Gives each analytics test a fresh start and a way to look at what was sent. SetUp opens an event
 * store on a file of the test's own, resets the three service instances, registers the fake
 * manager and points the monitoring sink at a vector. A test then runs the code and reads the
 * stored events back through Events. Manager and sink refer to members of the fixture, so TearDown
 * has to detach both before the fixture is destroyed.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/ManagerAccess.h"
#include "framework/PlayerStat.h"
#include "services/AnalyticsService.h"
#include "services/AttributionService.h"
#include "services/EngineAnalytics.h"
#include "services/EventStore.h"

namespace StandardModule {

// A manager as far as the analytics read it.
struct FakeManager : ManagerAccess {
    bool remoteConfigSucceeded = false;
    bool dependencyCheckCompleted = true;
    bool logEventsToMonitoring = true;
    std::map<std::string, double> probabilities;
    std::string experiments = "_A_0_B_1";

    bool RemoteConfigSucceeded() const override { return remoteConfigSucceeded; }
    bool DependencyCheckCompleted() const override { return dependencyCheckCompleted; }
    std::string ExperimentSummary() const override { return experiments; }
    // The one known key comes back as a JSON boolean; a nullopt for the rest means "not set",
    // which differs from a JSON null.
    std::optional<nlohmann::json> RemoteValue(const std::string& key) const override {
        if (key == "LogEventsToMonitoring") return logEventsToMonitoring;
        return std::nullopt;
    }
    std::optional<int32_t> ExperimentValue(const std::string&) const override { return std::nullopt; }
    // A name without an entry gets 1.0, so a test lists just the events whose probability it wants
    // to change.
    double SendProbability(const std::string& name) const override {
        auto found = probabilities.find(name);
        return found == probabilities.end() ? 1.0 : found->second;
    }
};

// The local stand-ins writing to a fresh event store; a registered fake manager; monitoring copies
// collected in `monitored`.
class AnalyticsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto dir = std::filesystem::temp_directory_path() / ("lexigrid-analytics-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        // The process id in the directory keeps parallel runs apart, and the test's name keeps
        // tests of one run apart.
        file = dir / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".sqlite");
        // SQLite may keep a write-ahead log and a shared-memory file beside the database. All
        // three names go, or rows of an earlier run with the same process id could turn up in this
        // one.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
        services::EventStore::SetInstance(std::make_shared<services::EventStore>(file));
        services::AnalyticsService::SetInstance(nullptr);
        services::AttributionService::SetInstance(nullptr);
        services::EngineAnalytics::SetInstance(nullptr);
        ManagerAccess::Register(&manager);
        PlayerStat::SetMonitoringSink([this](const std::string& name) { monitored.push_back(name); });
    }
    void TearDown() override {
        ManagerAccess::Unregister(&manager);
        PlayerStat::SetMonitoringSink(nullptr);
        PlayerStat::SetSampleSource(nullptr);
        services::EventStore::SetInstance(nullptr);
    }
    std::vector<services::EventStore::Event> Events(const std::string& receiver) {
        // Read takes the path and not the instance, so events still waiting in the store have to
        // be on disk first.
        services::EventStore::Instance()->Flush();
        std::vector<services::EventStore::Event> matching;
        for (auto& event : services::EventStore::Read(file))
            if (event.receiver == receiver) matching.push_back(event);
        return matching;
    }

    std::filesystem::path file;
    FakeManager manager;
    std::vector<std::string> monitored;
};

}  // namespace StandardModule
