#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

// The shared libraries the dynamic loader maps for a program, as ldd lists them, read without running it.
// Empty with status != 0 when the loader cannot list them (a static program is not traced).
struct LoadedLibraries {
    int status = -1;
    std::string list;

    static LoadedLibraries Of(const std::string& program) {
        LoadedLibraries r;
        const std::string command = "LD_TRACE_LOADED_OBJECTS=1 '" + program + "' </dev/null 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return r;
        char buffer[4096];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.list.append(buffer, n);
        const int raw = ::pclose(pipe);
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return r;
    }
};
