#pragma once
#include <string>

namespace engine {

// The temporary files that are on their way to replace a file. An interrupted run (SIGINT, SIGTERM,
// SIGHUP while those keep their default action) removes the ones it still tracks before it ends; the ones
// a killed run leaves behind are swept by a later write beside the same file once they are a day old
// (a younger one may belong to a run still writing).
class TemporaryFiles {
public:
    // Starts tracking path; the ticket is for Untrack (-1 when too many are tracked at once: that file is
    // then left to the sweep).
    static int Track(const std::string& path);
    static void Untrack(int ticket) noexcept;

    // Removes from folder the temporaries named by TemporaryName(name, ...) that are ours and a day old.
    static void SweepStale(const std::string& folder, const std::string& name);

    // The mkstemp pattern of a temporary beside name: ".NAME~XXXXXX", the name cut to fit the limit.
    static std::string Pattern(const std::string& name);
};

}  // namespace engine
