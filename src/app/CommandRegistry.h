#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lexigrid {

// Every command of the program, with its line for --help. The lean program answers --help for all of
// them without holding the commands that live in the full program.
struct CommandSummary {
    const char* name;
    const char* summary;
};
inline constexpr CommandSummary kCommandSummaries[] = {
    {"content", "list the content catalogue and the cached packages (--list)"},
    {"daily", "list the daily challenge's record and solved days"},
    {"events", "list the analytics events the game recorded"},
    {"generate", "print a generated puzzle (text, JSON or SVG)"},
    {"notifications", "list the scheduled reminders; show the due ones"},
    {"play", "play the game in a window (or --headless)"},
    {"push", "send a push message to the running game (KEY=VALUE...)"},
    {"ui-gallery", "show every UI element (window, or --headless --screenshot)"},
    {"words", "word content statistics (--stats)"},
};

// Sub-commands of the lexigrid program. Each lives in its own file and registers itself with a
// static CommandRegistration under its name in kCommandSummaries.
struct Command {
    std::string name;
    // args: everything after the command name. Returns the process exit status.
    std::function<int(const std::vector<std::string>& args)> run;
};

class CommandRegistry {
public:
    static CommandRegistry& Instance();
    void Add(Command command);
    const Command* Find(const std::string& name) const;

private:
    std::map<std::string, Command> commands;
};

struct CommandRegistration {
    CommandRegistration(std::string name, std::function<int(const std::vector<std::string>&)> run);
};

// Exit status for bad usage (unknown option, bad value).
constexpr int kUsageError = 2;

}  // namespace lexigrid
