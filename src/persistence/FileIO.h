#pragma once
#include <string>
#include <string_view>

namespace StandardModule {

// Whole-file reads and writes with POSIX calls; failures throw std::system_error naming the path.
class FileIO {
public:
    static std::string ReadAll(const std::string& path);
    // Creates or truncates path and writes data; sync makes it durable before returning.
    static void WriteAll(const std::string& path, std::string_view data, bool sync = false);
    // Replaces target so that a crash at any moment leaves either its old or its new content:
    // data goes to the sibling target + ".partial", is flushed, and is renamed over target.
    static void ReplaceAtomically(const std::string& target, std::string_view data);
    // ReplaceAtomically with the content of source; source stays.
    static void CopyAtomically(const std::string& source, const std::string& target);
    // Removes path; false when there was nothing to remove.
    static bool DeleteIfExists(const std::string& path);

    static constexpr const char* kPartialSuffix = ".partial";
};

}  // namespace StandardModule
