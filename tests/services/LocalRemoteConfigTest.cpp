/*
 * Runs LocalRemoteConfig against a small backend whose answers and faults the tests choose. A
 * fetch only stores the answer; activation makes it the set that GetValue reads, with defaults for
 * keys it lacks. Each of these tests creates its HeadlessHost before asking for the default
 * instance, because the host supplies the data folder the store lives in and the log the tests
 * search. The remaining tests cover value conversion and the latency probe.
 */
#include "services/LocalRemoteConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/testing/HeadlessHost.h"
#include "services/LatencyProbe.h"
#include "support/BackendProcess.h"

using namespace services;

namespace {

// Waits about 5 seconds at most. True means only that the task has ended, not that it succeeded,
// so callers check the fetch status or the result as well.
bool Finish(const ServiceTask<bool>& task) {
    for (int i = 0; i < 5000 && !task.IsCompleted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return task.IsCompleted();
}

TEST(RemoteConfigValue, ReadsLenientlyAndRefusesWhatItCannotRead) {
    EXPECT_EQ(RemoteConfigValue(nlohmann::json("12")).LongValue(), 12);
    // 4294967297 is 2^32 + 1, which would shrink to 1 if it passed through 32 bits.
    EXPECT_EQ(RemoteConfigValue(nlohmann::json(4294967297LL)).LongValue(), 4294967297LL);
    EXPECT_FALSE(RemoteConfigValue(nlohmann::json("soon")).LongValue());
    // A fraction is refused, not cut down to 1.
    EXPECT_FALSE(RemoteConfigValue(nlohmann::json(1.5)).LongValue());
    EXPECT_EQ(RemoteConfigValue(nlohmann::json("0.25")).DoubleValue(), 0.25);
    EXPECT_EQ(RemoteConfigValue(nlohmann::json("TRUE")).BooleanValue(), true);
    EXPECT_FALSE(RemoteConfigValue(nlohmann::json("maybe")).BooleanValue());
    // A value that is not a string is given as its JSON text.
    EXPECT_EQ(RemoteConfigValue(nlohmann::json::array({1})).StringValue(), "[1]");
    EXPECT_EQ(RemoteConfigValue(nlohmann::json(7)).StringValue(), "7");
}

TEST(LocalRemoteConfig, FetchActivatePersistAndReadBack) {
    engine::HeadlessHost host;
    testsupport::BackendProcess backend(R"({"a": 1, "b": "two"})");
    auto& config = LocalRemoteConfig::DefaultInstance();
    config.SetUrl(backend.url("/config"));
    ASSERT_TRUE(Finish(config.SetDefaultsAsync(
        {{"a", RemoteConfigValue(nlohmann::json(0))}, {"c", RemoteConfigValue(nlohmann::json("three"))}})));
    EXPECT_EQ(config.GetValue("a").LongValue(), 0);  // only the default so far
    auto fetch = config.FetchAsync(0);
    ASSERT_TRUE(Finish(fetch));
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_GT(config.Info().fetchTimeMs, 0);
    EXPECT_EQ(config.GetValue("a").LongValue(), 0);  // fetched, not active
    auto activate = config.ActivateAsync();
    ASSERT_TRUE(Finish(activate));
    // True says that fetched values became active; the second call has nothing new to activate and
    // gives false.
    EXPECT_TRUE(activate.Result());
    EXPECT_FALSE(config.ActivateAsync().Result());  // nothing new
    EXPECT_EQ(config.GetValue("a").LongValue(), 1);
    EXPECT_EQ(config.GetValue("c").StringValue(), "three");  // default of a key the server lacks
    EXPECT_TRUE(config.GetValue("none").IsEmpty());
    // Another data folder has its own store; this one's is there again for the next run.
    EXPECT_TRUE(std::filesystem::exists(host.dataPath() / LocalRemoteConfig::kFileName));
}

// The server's answer is untrusted: anything but a modest JSON object fails the fetch and keeps what
// was fetched before.
TEST(LocalRemoteConfig, UnusableAnswersFailAndChangeNothing) {
    engine::HeadlessHost host;
    testsupport::BackendProcess backend(R"({"a": 1})");
    auto& config = LocalRemoteConfig::DefaultInstance();
    config.SetUrl(backend.url("/config"));
    ASSERT_TRUE(Finish(config.FetchAsync(0)));
    // Valid JSON, but 40 arrays deep, so it is the nesting that has to be refused.
    std::string deep = std::string(40, '[') + std::string(40, ']');
    // In turn: an array, a bare string, too deep, cut off, and too large. The string in the last
    // one alone has the maximum size, so the braces and key around it push the document over the
    // limit.
    const std::vector<std::string> answers = {
        "[1, 2]", "\"text\"", "{\"x\": " + deep + "}",
        "{\"cut\": ", "{\"big\": \"" + std::string(LocalRemoteConfig::kMaxDocumentBytes, 'x') + "\"}"};
    for (const auto& answer : answers) {
        // Shortened because the oversized answer would flood the failure message.
        SCOPED_TRACE(answer.substr(0, 40));
        backend.SetConfig(answer);
        auto fetch = config.FetchAsync(0);
        ASSERT_TRUE(Finish(fetch));
        EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Failure);
        EXPECT_EQ(config.Info().lastFetchFailureReason, FetchFailureReason::Error);
        // The value from the first good fetch must still be there after each bad answer.
        EXPECT_EQ(config.Fetched().at("a").LongValue(), 1);
    }
    // Answers from the loop may already have logged this text, so the count before the redirect is
    // compared with the one after it. An unchanged count shows that the redirect's body was not
    // parsed as a config.
    const int notJson = host.CountLogs("not JSON");
    backend.Fault({{"path", "/config"}, {"status", 302}, {"count", 1}});
    ASSERT_TRUE(Finish(config.FetchAsync(0)));
    EXPECT_EQ(config.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_TRUE(host.HasLog("Fetch failed: HTTP 302, a redirect, which is not followed"));
    EXPECT_EQ(host.CountLogs("not JSON"), notJson);
    // The backend still holds the oversized answer; a valid one makes sure that the next failure
    // comes from status 429 alone.
    backend.SetConfig("{}");
    backend.Fault({{"path", "/config"}, {"status", 429}, {"count", 1}});
    ASSERT_TRUE(Finish(config.FetchAsync(0)));
    EXPECT_EQ(config.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_GT(config.Info().throttledEndTimeMs, 0);
}

// A stored file that does not read as expected (wrong types, not an object, not JSON) is logged once, set
// aside and replaced by the defaults; start-up goes on.
TEST(LocalRemoteConfig, AStoredFileThatDoesNotReadAsExpectedIsSetAside) {
    // The cases are a wrong type inside an object, an array where a map belongs, a document that
    // is no object, and text that is no JSON.
    for (const char* stored : {R"({"fetchTimeMs":"x"})", R"({"fetched":[1],"active":{}})", "[1,2]", "{not json"}) {
        // A new host for each case gives a new data folder, so the instance has to load its file
        // afresh.
        engine::HeadlessHost host;
        const auto file = host.dataPath() / LocalRemoteConfig::kFileName;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the instance reads it.
        std::ofstream(file) << stored;
        LocalRemoteConfig* config = nullptr;
        EXPECT_NO_THROW(config = &LocalRemoteConfig::DefaultInstance()) << stored;
        ASSERT_TRUE(config);
        EXPECT_EQ(config->Info().fetchTimeMs, 0) << stored;
        EXPECT_TRUE(config->Active().empty() && config->Fetched().empty()) << stored;
        EXPECT_EQ(host.CountLogs("is unreadable; moved it to"), 1) << stored;
        EXPECT_FALSE(std::filesystem::exists(file)) << stored;
        std::ifstream aside(file.string() + ".unreadable-1");
        std::string text;
        std::getline(aside, text);
        EXPECT_EQ(text, stored);
    }
}

// A link at the stored file's name is neither read nor written through.
TEST(LocalRemoteConfig, ALinkAtTheStoredFileIsNotFollowed) {
    engine::HeadlessHost host;
    // The name extends the data folder's own path, so the file lies beside the folder, not in it,
    // and has to be removed by hand at the end.
    const auto outside = host.dataPath().string() + "-outside.json";
    // The content is valid on purpose: had the link been followed, fetchTimeMs would be 1 and
    // Active would hold a.
    std::ofstream(outside) << R"({"fetched":{},"active":{"a":5},"fetchTimeMs":1})";
    std::filesystem::create_symlink(outside, host.dataPath() / LocalRemoteConfig::kFileName);
    auto& config = LocalRemoteConfig::DefaultInstance();
    EXPECT_EQ(config.Info().fetchTimeMs, 0);
    EXPECT_TRUE(host.HasLog("Refused a link at"));
    EXPECT_TRUE(config.Active().empty());
    testsupport::BackendProcess backend(R"({"a": 2})");
    config.SetUrl(backend.url("/config"));
    ASSERT_TRUE(Finish(config.FetchAsync(0)));  // a fetch stores what it got: not through the link
    EXPECT_TRUE(host.HasLog("Cannot write"));
    std::ifstream in(outside);
    std::string text;
    std::getline(in, text);
    // The same text as before shows that the fetch did not write through the link.
    EXPECT_EQ(text, R"({"fetched":{},"active":{"a":5},"fetchTimeMs":1})");
    std::filesystem::remove(outside);
}

TEST(LatencyProbe, TargetsConnectsAndFailsAtOnceWithoutAnAddress) {
    EXPECT_EQ(LatencyProbe::TargetOfUrl("http://127.0.0.1:8080/config")->port, 8080);
    // No port in the address, so the https default of 443 applies.
    EXPECT_EQ(LatencyProbe::TargetOfUrl("https://example.invalid/x")->port, 443);
    // The brackets around an IPv6 host belong to the URL and are taken off.
    EXPECT_EQ(LatencyProbe::TargetOfUrl("http://[::1]:99/")->host, "::1");
    EXPECT_FALSE(LatencyProbe::TargetOfUrl(""));
    // With no target the probe is already done and failed when Start returns, so callers need not
    // wait.
    auto none = LatencyProbe::Start(std::nullopt);
    EXPECT_TRUE(none->isDone());
    EXPECT_FALSE(none->succeeded());

    testsupport::BackendProcess backend;
    auto probe = LatencyProbe::Start(LatencyProbe::TargetOfUrl(backend.url()));
    // Waits about 2 seconds at most; the assertion after it tells a timeout from a finished probe.
    for (int i = 0; i < 2000 && !probe->isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(probe->isDone());
    EXPECT_TRUE(probe->succeeded());
    EXPECT_LT(probe->elapsedMs(), 1000);
}

}  // namespace
