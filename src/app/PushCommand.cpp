// lexigrid push KEY=VALUE...: hands a push message to the game running on this data folder.
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandRegistry.h"
#include "engine/core/Application.h"
#include "services/PushService.h"

namespace lexigrid {
namespace {

// Parses all arguments before delivering, so one bad pair means that nothing is sent. Returns
// kUsageError for bad arguments, 1 when delivery fails and 0 otherwise.
int Run(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        // Asked for, the usage is the answer; missing arguments are an error.
        (args.empty() ? std::cerr : std::cout)
            << "Usage: lexigrid push KEY=VALUE...\n"
               "  Delivers a push message with these data pairs to the game running on the same data\n"
               "  folder (it picks messages up within a second; without a game, at its next start),\n"
               "  e.g. lexigrid push coins=50\n";
        return args.empty() ? kUsageError : 0;
    }
    services::PushData data;
    for (const auto& arg : args) {
        // The first equals sign splits the pair: "a=b=c" gives key "a" and value "b=c". "coins="
        // is accepted with an empty value, "=50" is refused for its empty key.
        const size_t equals = arg.find('=');
        if (equals == std::string::npos || equals == 0) {
            std::cerr << "lexigrid push: expected KEY=VALUE, not '" << arg << "'\n";
            return kUsageError;
        }
        // A repeated key keeps its last value.
        data[arg.substr(0, equals)] = arg.substr(equals + 1);
    }
    std::string error;
    const auto folder = engine::Application::persistentDataPath() / services::LocalPushService::kFolderName;
    if (!services::LocalPushService::Deliver(folder, data, error)) {
        std::cerr << "lexigrid push: " << error << "\n";
        return 1;
    }
    // Only a notice: the message has been delivered to the folder by now, so the status stays 0.
    if (!engine::Application::PersistentDataFolderInUse())
        std::cerr << "lexigrid push: no game is running on " << engine::Application::persistentDataPath().string()
                  << "; the message waits for its next start\n";
    return 0;
}

// Static initialisation enters the command under its name, which is how Program finds it.
const CommandRegistration registration("push", Run);

}  // namespace
}  // namespace lexigrid
