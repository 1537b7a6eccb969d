#pragma once

namespace lexigrid {

// The lexigrid command line: global options (--help, --version, --data-dir, --assets, --config), then
// one command of the registry with its own options. Both executables run it; each holds its own
// commands.
class Program {
public:
    // Runs the command line and returns the exit status.
    static int Run(int argc, char** argv);
    // Whether this executable runs the command line itself: it names one of its commands after
    // well-formed global options. Help, the version, a usage error and no command at all are left
    // to the full program, which lists every command.
    static bool RunsHere(int argc, char** argv);
};

}  // namespace lexigrid
