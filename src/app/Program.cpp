#include "app/Program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandRegistry.h"
#include "engine/base/AppConfig.h"
#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "services/LocalCrashReporter.h"

namespace lexigrid {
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
    for (const auto& command : kCommandSummaries) {
        std::string padded = command.name;
        padded.resize(std::max<size_t>(padded.size() + 1, 18), ' ');
        std::cout << "  " << padded << command.summary << "\n";
    }
    std::cout << "\nRun 'lexigrid COMMAND --help' for a command's options.\n";
}

int UsageError(const std::string& message) {
    std::cerr << "lexigrid: " << message << " (try --help)\n";
    return kUsageError;
}

// The global options as given, up to the command's name. The first of help, the version and a
// mistake ends the reading, as it ends the program.
struct GlobalOptions {
    std::optional<std::string> dataDir, assets, config;
    bool help = false, version = false;
    std::string error;   // a usage error, empty when fine
    size_t command = 0;  // where the command's name stands; args.size() for none
};

GlobalOptions ReadGlobalOptions(const std::vector<std::string>& args) {
    GlobalOptions options;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            options.help = true;
            return options;
        }
        if (a == "--version") {
            options.version = true;
            return options;
        }
        if (a == "--data-dir" || a == "--assets" || a == "--config") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                options.error = a + " needs a path";
                return options;
            }
            auto& field = a == "--data-dir" ? options.dataDir : a == "--assets" ? options.assets : options.config;
            field = args[++i];
            continue;
        }
        if (a.rfind("-", 0) == 0) {
            options.error = "unknown option '" + a + "'";
            return options;
        }
        break;
    }
    options.command = i;
    return options;
}

int RunCommand(const std::vector<std::string>& args, size_t i) {
    if (i >= args.size()) {
        const auto* play = CommandRegistry::Instance().Find("play");
        if (!play) {
            PrintHelp();
            return 0;
        }
        return play->run({});
    }
    const auto* command = CommandRegistry::Instance().Find(args[i]);
    if (!command) return UsageError("unknown command '" + args[i] + "'");
    std::vector<std::string> rest(args.begin() + static_cast<long>(i) + 1, args.end());
    return command->run(rest);
}

// A settings file or resource folder the user named must be usable: running on defaults would hide
// the mistake. The problem, empty when fine.
std::string CheckNamedPaths(bool configGiven, const std::string& assets) {
    std::error_code ec;
    if (!assets.empty() && !std::filesystem::is_directory(assets, ec))
        return "--assets " + assets + (std::filesystem::exists(assets, ec) ? " is not a folder" : " does not exist");
    if (!configGiven) return {};
    const std::string problem = engine::AppConfig::LoadNow();
    return problem.empty() ? problem : "--config " + engine::AppConfig::path().string() + " " + problem;
}

// What is still buffered for standard output must reach it too: a full disk or a closed pipe is a failure.
int FinishOutput(int status) {
    std::cout.flush();
    const bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout);
    const int error = errno;
    if (failed && status == 0) {
        std::cerr << "lexigrid: cannot write to standard output: " << std::strerror(error) << "\n";
        return 1;
    }
    return status;
}

}  // namespace

bool Program::RunsHere(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const GlobalOptions options = ReadGlobalOptions(args);
    if (options.help || options.version) return true;
    return options.error.empty() && options.command < args.size() &&
           CommandRegistry::Instance().Find(args[options.command]);
}

int Program::Run(int argc, char** argv) {
    // The terminal gets what matters, warnings and errors; the log file in the data folder keeps every line.
    engine::Debug::SetEchoLevel(engine::LogType::Warning);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const GlobalOptions options = ReadGlobalOptions(args);
    if (options.help) {
        PrintHelp();
        return FinishOutput(0);
    }
    if (options.version) {
        std::cout << "lexigrid " << engine::Application::version() << "\n";
        return FinishOutput(0);
    }
    if (!options.error.empty()) return UsageError(options.error);
    if (options.dataDir) engine::Application::SetPersistentDataPath(*options.dataDir, false);
    if (options.assets) engine::Application::SetAssetsPath(*options.assets);
    if (options.config) engine::AppConfig::SetPath(*options.config);
    if (const std::string problem = CheckNamedPaths(options.config.has_value(), options.assets.value_or(""));
        !problem.empty()) {
        std::cerr << "lexigrid: " << problem << "\n";
        return kUsageError;
    }
    // The data folder is settled now: a crash from here on leaves a report there (the folder and the
    // file are made only then).
    if (const auto folder = engine::Application::plannedPersistentDataPath(); !folder.empty())
        services::LocalCrashReporter::InstallFatalSignalHandlers(folder / services::LocalCrashReporter::kFileName);
    return FinishOutput(RunCommand(args, options.command));
}

}  // namespace lexigrid
