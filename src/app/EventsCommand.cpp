// lexigrid events: what the game reported to its analytics receivers, read from the event store.
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandRegistry.h"
#include "engine/core/Application.h"
#include "services/EventStore.h"

namespace lexigrid {
namespace {

constexpr const char* kUsage =
    "Usage: lexigrid events [--last N] [--name NAME] [--json]\n"
    "  Lists the events the game recorded in its data folder, oldest first:\n"
    "  time, receiver (analytics, attribution, engine), event name and parameters.\n"
    "  --last N     only the newest N events\n"
    "  --name NAME  only events of that name\n"
    "  --json       one JSON object per line\n";

int Fail(const std::string& message) {
    std::cerr << "lexigrid events: " << message << " (try 'lexigrid events --help')\n";
    return kUsageError;
}

void Print(const services::EventStore::Event& event, bool json) {
    if (!json) {
        std::cout << event.time << "  " << event.receiver << "  " << event.name << "  " << event.parameters << "\n";
        return;
    }
    nlohmann::ordered_json line;
    line["id"] = event.id;
    line["time"] = event.time;
    line["ticks"] = event.ticks;
    line["receiver"] = event.receiver;
    line["name"] = event.name;
    // Parsed so that the parameters become a nested value in the line, not a quoted string.
    line["parameters"] = nlohmann::ordered_json::parse(event.parameters, nullptr, false);
    // By default dump throws on invalid UTF-8; with replace it writes U+FFFD instead, so one such
    // event doesn't stop the listing. The indent of -1 keeps the object on a single line.
    std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

int Run(const std::vector<std::string>& args) {
    // 0 means that --last was not given, which is why a given value of 0 is refused below.
    size_t last = 0;
    std::optional<std::string> name;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option's value is the next argument, whatever it looks like: in "--name --json" the
        // name is "--json".
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--json") {
            json = true;
        } else if (arg == "--last" && hasValue) {
            const std::string& value = args[++i];
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), last);
            // "5x" stops before the end of the text, "-3" doesn't parse as an unsigned number, and
            // 0 parses but isn't positive; all three are refused.
            if (ec != std::errc() || end != value.data() + value.size() || last == 0)
                return Fail("--last needs a positive number, not '" + value + "'");
        } else if (arg == "--name" && hasValue) {
            name = args[++i];
        } else {
            // --last and --name with a value were handled above, so either one arriving here is
            // the final argument and lacks its value. Other text is an unknown option.
            return Fail(hasValue || (arg != "--last" && arg != "--name") ? "unknown option '" + arg + "'"
                                                                         : arg + " needs a value");
        }
    }
    const auto file = engine::Application::persistentDataPath() / services::EventStore::kFileName;
    for (const auto& event : services::EventStore::Read(file, last, name)) Print(event, json);
    // Flushing here brings out a failed write while the exit status can still report it.
    if (!std::cout.flush()) {
        std::cerr << "lexigrid events: could not write the listing\n";
        return 1;
    }
    return 0;
}

const CommandRegistration registration("events", Run);

}  // namespace
}  // namespace lexigrid
