#include "app/CommandRegistry.h"

#include <utility>

namespace lexigrid {

CommandRegistry& CommandRegistry::Instance() {
    // Built on first use, so registrations made during static initialization work whatever order
    // the files are initialized in.
    static CommandRegistry registry;
    return registry;
}

void CommandRegistry::Add(Command command) {
    std::string name = command.name;
    // The name is copied first because the command is then moved. A second command with the same
    // name replaces the first.
    commands[name] = std::move(command);
}

const Command* CommandRegistry::Find(const std::string& name) const {
    auto it = commands.find(name);
    return it == commands.end() ? nullptr : &it->second;
}

CommandRegistration::CommandRegistration(std::string name, std::string summary,
                                         std::function<int(const std::vector<std::string>&)> run) {
    CommandRegistry::Instance().Add(Command{std::move(name), std::move(summary), std::move(run)});
}

}  // namespace lexigrid
