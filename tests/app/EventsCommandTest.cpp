/*
 * Runs the built program on temporary data folders and checks what its events command prints. One
 * test fills an event store itself, lists it as text and as JSON, and also checks the file the
 * push command leaves; the other lets a headless game record the events. Both go through the
 * store's file in the data folder, which is all that the writing and the reading process share.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "services/EventStore.h"
#include "services/PushService.h"

namespace {

namespace fs = std::filesystem;

// `lexigrid --data-dir DIR events ARGS`: exit status and standard output.
std::pair<int, std::string> Events(const fs::path& dir, const std::string& args) {
    const ProgramRun run = ProgramRun::Of("--data-dir '" + dir.string() + "' events " + args);
    return {run.status, run.out};
}

TEST(EventsCommand, ListsRecordedEventsFilteredAndAsJson) {
    const fs::path dir = fs::temp_directory_path() / ("lexigrid-events-cli-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    EXPECT_EQ(Events(dir, ""), std::make_pair(0, std::string()));  // nothing recorded yet
    {
        // A fixed time makes the printed stamp predictable: ticks are 100 nanoseconds counted from
        // the year 1, and this value is 13:09:16 on 27 January 2022. The source is static, so it
        // is taken out again at the end of the block, where the store is closed too before the
        // program opens its file.
        services::EventStore::SetTimeSource([] { return int64_t{637788857560000000}; });
        services::EventStore store(dir / services::EventStore::kFileName);
        store.Append("engine", "Level Complete", R"({"currentLevel":1})");
        store.Append("attribution", "Search", R"({"counter":"hintGood"})");
        store.Append("engine", "Level Complete", R"({"currentLevel":2})");
        services::EventStore::SetTimeSource(nullptr);
    }
    auto [status, out] = Events(dir, "");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.substr(0, out.find('\n')),
              "2022-01-27T13:09:16.0000000Z  engine  Level Complete  {\"currentLevel\":1}");

    // Two events have this name and --last 1 keeps the newer, currentLevel 2. The output must be a
    // single JSON value, as a second line would make the parse fail.
    std::tie(status, out) = Events(dir, "--last 1 --name 'Level Complete' --json");
    EXPECT_EQ(status, 0);
    const auto line = nlohmann::json::parse(out);
    EXPECT_EQ(line["receiver"], "engine");
    EXPECT_EQ(line["parameters"]["currentLevel"], 2);
    EXPECT_EQ(line["ticks"], 637788857560000000);

    for (const char* bad : {"--last 0", "--last x", "--last", "--colour"}) EXPECT_EQ(Events(dir, bad).first, 2) << bad;

    // `lexigrid push` leaves one whole message for the running game in the data folder.
    const std::string push = "'" LEXIGRID_EXECUTABLE "' --data-dir '" + dir.string() + "' push coins=50 'note=a b'";
    EXPECT_EQ(std::system(push.c_str()), 0);
    std::string error;
    size_t messages = 0;
    // The folder must hold exactly one message, readable as it stands. The shell quotes keep
    // "note=a b" one argument, so the blank stays in the value.
    for (const auto& entry : fs::directory_iterator(dir / services::LocalPushService::kFolderName)) {
        ++messages;
        auto data = services::LocalPushService::ReadMessage(entry.path(), error);
        ASSERT_TRUE(data) << error;
        EXPECT_EQ(*data, (services::PushData{{"coins", "50"}, {"note", "a b"}}));
    }
    EXPECT_EQ(messages, 1u);
    const std::string bad = "'" LEXIGRID_EXECUTABLE "' --data-dir '" + dir.string() + "' push novalue 2>/dev/null";
    // std::system returns a wait status, from which the exit code has to be taken out before it is
    // compared.
    EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 2);
    fs::remove_all(dir);
}

}  // namespace

namespace {

// A level played headless by the autoplayer leaves its events where `lexigrid events` finds them.
TEST(EventsCommand, ShowsTheEventsOfAHeadlessLevel) {
    const fs::path dir = fs::temp_directory_path() / ("lexigrid-events-play-" + std::to_string(getpid()));
    fs::remove_all(dir);
    // Input comes from /dev/null, so the run cannot wait for a terminal, and 240 frames must be
    // enough for the autoplayer to finish a level.
    const std::string play = "'" LEXIGRID_EXECUTABLE "' --data-dir '" + dir.string() +
                             "' play --headless --autoplay --frames 240 >/dev/null 2>&1 </dev/null";
    ASSERT_EQ(std::system(play.c_str()), 0);
    auto [status, out] = Events(dir, "--name 'Level Complete' --json");
    EXPECT_EQ(status, 0);
    std::vector<std::string> receivers;
    // With --json each line is a value of its own, so the output is cut at the line breaks and
    // parsed piece by piece.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
        const auto line = nlohmann::json::parse(out.substr(start, end - start));
        receivers.push_back(line["receiver"]);
        EXPECT_FALSE(line["parameters"]["app_version"].get<std::string>().empty());
        EXPECT_TRUE(line["parameters"].contains("currentLevel"));
        EXPECT_FALSE(line["time"].get<std::string>().empty());
    }
    // One completed level gives two records, one per receiver, in this order. A second completion
    // within the 240 frames would add more and fail here.
    EXPECT_EQ(receivers, (std::vector<std::string>{"attribution", "engine"}));
    fs::remove_all(dir);
}

}  // namespace
