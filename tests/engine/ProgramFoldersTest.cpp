/*
 * Checks how the resource folders are chosen from an executable's path: the install prefix when
 * the assets folder exists there, the source tree otherwise.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "BuildInfo.h"
#include "engine/base/ProgramFolders.h"
#include "engine/core/Application.h"

namespace {

using engine::ProgramFolders;

TEST(ProgramFolders, AnInstalledProgramReadsItsPrefixAndABuiltOneItsSourceTree) {
    const auto prefix = engine::Application::persistentDataPath() / "prefix";
    // Only the assets folder is created. Neither the program nor its configuration file exists, so
    // the choice cannot depend on them.
    std::filesystem::create_directories(prefix / LEXIGRID_INSTALL_ASSETSDIR);
    auto installed = ProgramFolders::ForExecutable(prefix / LEXIGRID_INSTALL_BINDIR / "lexigrid");
    EXPECT_EQ(installed.assets, prefix / LEXIGRID_INSTALL_ASSETSDIR);
    EXPECT_EQ(installed.config, prefix / LEXIGRID_INSTALL_CONFIG);

    // A program beside no installed resources is a build: the source tree's folders.
    const std::filesystem::path source(LEXIGRID_SOURCE_ROOT);
    // The empty path stands for an unknown executable and must also give the source tree.
    for (const auto& exe : {prefix / "lexigrid", prefix / "elsewhere" / "bin" / "lexigrid", std::filesystem::path()}) {
        auto built = ProgramFolders::ForExecutable(exe);
        EXPECT_EQ(built.assets, source / "assets") << exe;
        EXPECT_EQ(built.config, source / "config" / "lexigrid.json") << exe;
    }
    EXPECT_FALSE(ProgramFolders::Executable().empty());
}

}  // namespace
