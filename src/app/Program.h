#pragma once

namespace lexigrid {

// The lexigrid command line: global options (--help, --version, --data-dir, --assets, --config), then
// one command of the registry with its own options. Both executables run it; each holds its own
// commands.
class Program {
public:
    // Runs the command line and returns the exit status.
    static int Run(int argc, char** argv);
    // Whether this executable runs the command line itself: help and the version (every program
    // knows every command's summary), or one of its commands after well-formed global options. A
    // usage error and no command at all are left to the full program.
    static bool RunsHere(int argc, char** argv);
};

}  // namespace lexigrid
