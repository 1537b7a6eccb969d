#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandRegistry.h"
#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "services/LocalCrashReporter.h"

namespace {

void PrintHelp() {
    std::cout << "Lexigrid " << engine::Application::version() << " - a hidden-word grid puzzle\n\n"
              << "Usage: lexigrid [global options] [command] [command options]\n\n"
              << "Global options:\n"
              << "  --help             show this help and exit\n"
              << "  --version          show the version and exit\n"
              << "  --data-dir DIR     keep saved progress and logs in DIR\n"
              << "  --assets DIR       read built-in resources from DIR\n"
              << "  --config FILE      read deployment settings from FILE\n\n"
              << "Commands:\n";
    for (const auto& [name, command] : lexigrid::CommandRegistry::Instance().All()) {
        std::string padded = name;
        padded.resize(std::max<size_t>(padded.size() + 1, 18), ' ');
        std::cout << "  " << padded << command.summary << "\n";
    }
    std::cout << "\nRun 'lexigrid COMMAND --help' for a command's options.\n";
}

int UsageError(const std::string& message) {
    std::cerr << "lexigrid: " << message << " (try --help)\n";
    return lexigrid::kUsageError;
}

// A settings file the user named must be usable: running on defaults would hide the mistake.
int CheckConfigFile() {
    const std::string problem = engine::AppConfig::LoadNow();
    if (problem.empty()) return 0;
    std::cerr << "lexigrid: --config " << engine::AppConfig::path().string() << " " << problem << "\n";
    return lexigrid::kUsageError;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool configGiven = false;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            PrintHelp();
            return 0;
        }
        if (a == "--version") {
            std::cout << "lexigrid " << engine::Application::version() << "\n";
            return 0;
        }
        if (a == "--data-dir" || a == "--assets" || a == "--config") {
            if (i + 1 >= args.size()) return UsageError(a + " needs a path");
            const std::string& path = args[++i];
            std::error_code ec;
            if (a == "--data-dir") engine::Application::SetPersistentDataPath(path);
            else if (a == "--assets") {
                if (!std::filesystem::is_directory(path, ec)) {
                    std::cerr << "lexigrid: --assets " << path
                              << (std::filesystem::exists(path, ec) ? " is not a folder\n" : " does not exist\n");
                    return lexigrid::kUsageError;
                }
                engine::Application::SetAssetsPath(path);
            } else {
                engine::AppConfig::SetPath(path);
                configGiven = true;
            }
            continue;
        }
        if (a.rfind("-", 0) == 0) return UsageError("unknown option '" + a + "'");
        break;
    }
    if (configGiven)
        if (const int status = CheckConfigFile()) return status;
    // The data folder is settled now: a crash from here on leaves a report there.
    services::LocalCrashReporter::InstallFatalSignalHandlers(engine::Application::persistentDataPath() /
                                                             services::LocalCrashReporter::kFileName);
    if (i >= args.size()) {
        const auto* play = lexigrid::CommandRegistry::Instance().Find("play");
        if (!play) {
            PrintHelp();
            return 0;
        }
        return play->run({});
    }
    const auto* command = lexigrid::CommandRegistry::Instance().Find(args[i]);
    if (!command) return UsageError("unknown command '" + args[i] + "'");
    std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
    return command->run(rest);
}
