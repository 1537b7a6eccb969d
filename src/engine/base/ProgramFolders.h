#pragma once
#include <filesystem>

namespace engine {

// Where the program finds its built-in resources and its deployment settings, relative to the executable:
// an installed program (PREFIX/bin/lexigrid) reads PREFIX/share/lexigrid/assets and
// PREFIX/etc/lexigrid/lexigrid.json; one run from its build tree reads the source tree's assets/ and
// config/. $LEXIGRID_ASSETS and $LEXIGRID_CONFIG override both; --assets and --config override those.
class ProgramFolders {
public:
    struct Folders {
        std::filesystem::path assets;
        std::filesystem::path config;  // the settings file itself
    };

    // The running program's own file (empty when the system cannot tell).
    static std::filesystem::path Executable();
    // The folders for a program at `executable`, before any override.
    static Folders ForExecutable(const std::filesystem::path& executable);

    static std::filesystem::path DefaultAssets();
    static std::filesystem::path DefaultConfig();
};

}  // namespace engine
