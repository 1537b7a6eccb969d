#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lexigrid {

// Sub-commands of the lexigrid program. Each lives in its own file and registers itself with a
// static CommandRegistration, so adding a command touches no shared file.
struct Command {
    std::string name;
    std::string summary;  // one line for --help
    // args: everything after the command name. Returns the process exit status.
    std::function<int(const std::vector<std::string>& args)> run;
};

class CommandRegistry {
public:
    static CommandRegistry& Instance();
    void Add(Command command);
    const Command* Find(const std::string& name) const;
    const std::map<std::string, Command>& All() const { return commands; }

private:
    std::map<std::string, Command> commands;
};

struct CommandRegistration {
    CommandRegistration(std::string name, std::string summary, std::function<int(const std::vector<std::string>&)> run);
};

// Exit status for bad usage (unknown option, bad value).
constexpr int kUsageError = 2;

}  // namespace lexigrid
