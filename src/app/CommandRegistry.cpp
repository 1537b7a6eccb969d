/*
 * Keeps the map from command names to their functions, filled by CommandRegistration objects and
 * read through Find. A name missing from kCommandSummaries is refused with an exception.
 */
#include "app/CommandRegistry.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace lexigrid {

CommandRegistry& CommandRegistry::Instance() {
    // Built on the first call, so a static CommandRegistration in another file can register
    // whatever order the files' statics are initialised in.
    static CommandRegistry registry;
    return registry;
}

void CommandRegistry::Add(Command command) {
    // A command missing from the table would be left out of --help.
    if (std::none_of(std::begin(kCommandSummaries), std::end(kCommandSummaries),
                     [&](const CommandSummary& c) { return command.name == c.name; }))
        throw std::logic_error("the command '" + command.name + "' has no line in kCommandSummaries");
    std::string name = command.name;
    // A second command under the same name replaces the first.
    commands[name] = std::move(command);
}

const Command* CommandRegistry::Find(const std::string& name) const {
    auto it = commands.find(name);
    return it == commands.end() ? nullptr : &it->second;
}

CommandRegistration::CommandRegistration(std::string name, std::function<int(const std::vector<std::string>&)> run) {
    CommandRegistry::Instance().Add(Command{std::move(name), std::move(run)});
}

}  // namespace lexigrid
