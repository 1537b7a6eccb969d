#pragma once
#include <filesystem>

namespace lexigrid {

// The full program, lexigrid-full, beside the lean lexigrid: it holds every command. The lean one
// holds only the commands that need no window, network or database, so it starts without loading
// their libraries, and hands every other command line over to the full one.
class FullProgram {
public:
    static constexpr const char* kFileName = "lexigrid-full";

    // Where it is: beside the running program.
    static std::filesystem::path Path();
    // Replaces this process with the full program on the same arguments and environment. Returns
    // only when it cannot be started, with the exit status after saying why.
    static int Exec(char** argv);
};

}  // namespace lexigrid
