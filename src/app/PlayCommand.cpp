#include <string>
#include <vector>

#include "app/CommandRegistry.h"

namespace {

// Until the game screen is assembled, playing opens the UI gallery in a window.
int Run(const std::vector<std::string>& args) {
    const lexigrid::Command* gallery = lexigrid::CommandRegistry::Instance().Find("ui-gallery");
    return gallery ? gallery->run(args) : 1;
}

lexigrid::CommandRegistration registration("play", "play in a window", Run);

}  // namespace
