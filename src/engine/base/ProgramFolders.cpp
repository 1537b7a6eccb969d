/*
 * Finds the assets folder and the settings file, each from its environment variable if set, else
 * from the installed layout around the executable, else from the source tree. Nothing is cached,
 * so each call looks again.
 */
#include "engine/base/ProgramFolders.h"

#include <cstdlib>

#include "BuildInfo.h"

namespace engine {
namespace {

std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

// PREFIX when `executable` is PREFIX/bin/lexigrid with the installed assets beside it; empty otherwise.
std::filesystem::path InstallPrefix(const std::filesystem::path& executable) {
    std::filesystem::path prefix = executable.parent_path();
    for (const auto& part : std::filesystem::path(LEXIGRID_INSTALL_BINDIR)) {
        if (part.empty() || part == ".") continue;
        // With a one-part folder "bin", /usr/bin/lexigrid starts at /usr/bin, matches "bin" and
        // leaves /usr as the prefix.
        if (prefix.filename() != part) return {};
        prefix = prefix.parent_path();
    }
    std::error_code ec;
    // The assets must exist too, so a build that merely sits in a folder of the same name is not
    // taken for an installation.
    return std::filesystem::is_directory(prefix / LEXIGRID_INSTALL_ASSETSDIR, ec) ? prefix : std::filesystem::path();
}

}  // namespace

std::filesystem::path ProgramFolders::Executable() {
    std::error_code ec;
    // On Linux this link names the running binary itself, so a program started through a symlink
    // still finds the folders beside its real file.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self;
}

ProgramFolders::Folders ProgramFolders::ForExecutable(const std::filesystem::path& executable) {
    // An empty path, as Executable() gives on failure, has no folder name to match "bin" and so
    // leads to the source tree.
    if (auto prefix = InstallPrefix(executable); !prefix.empty())
        return {prefix / LEXIGRID_INSTALL_ASSETSDIR, prefix / LEXIGRID_INSTALL_CONFIG};
    const std::filesystem::path source(LEXIGRID_SOURCE_ROOT);
    return {source / "assets", source / "config" / "lexigrid.json"};
}

std::filesystem::path ProgramFolders::DefaultAssets() {
    auto chosen = FromEnvironment("LEXIGRID_ASSETS");
    // The chosen path is returned as given, without checking that it exists.
    return chosen.empty() ? ForExecutable(Executable()).assets : chosen;
}

std::filesystem::path ProgramFolders::DefaultConfig() {
    auto chosen = FromEnvironment("LEXIGRID_CONFIG");
    return chosen.empty() ? ForExecutable(Executable()).config : chosen;
}

}  // namespace engine
