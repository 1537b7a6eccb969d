#pragma once
#include <string>
#include <string_view>

namespace StandardModule {

// The data-file layer's whole-file reads and writes, over the engine's safe file helpers; every file it
// creates is private to the player, and, as everywhere in the data folder, anything but a regular file at
// a name (a link, a FIFO) is refused, never followed or waited on. Failures throw std::system_error
// naming the path.
class FileIO {
public:
    static std::string ReadAll(const std::string& path);
    // Removes what stands at path and creates it afresh (never through a symlink), then writes data;
    // sync makes it durable before returning. For the fixed names the stored formats define.
    static void WriteAll(const std::string& path, std::string_view data, bool sync = false);
    // Replaces target so that a crash at any moment leaves either its old or its new content: data goes
    // to a uniquely named sibling, is flushed, and is renamed over target.
    static void ReplaceAtomically(const std::string& target, std::string_view data);
    // ReplaceAtomically with the content of source; source stays.
    static void CopyAtomically(const std::string& source, const std::string& target);
    // Removes path; false when there was nothing to remove.
    static bool DeleteIfExists(const std::string& path);
};

}  // namespace StandardModule
