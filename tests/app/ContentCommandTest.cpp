/*
 * Runs the program's content command on a temporary data folder and checks its listing. The test
 * reads the shipped package, stores it in that folder's cache under its SHA-256 hash, and expects
 * the hash in the output along with the catalogue entry. A call without an option or with an
 * unknown one must end with status 2.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ProgramRun.h"
#include "engine/content/AssetBundleCache.h"
#include "engine/content/Sha256.h"

namespace {

namespace fs = std::filesystem;

std::pair<int, std::string> Content(const fs::path& dir, const std::string& args) {
    const ProgramRun run = ProgramRun::Of("--data-dir '" + dir.string() + "' content " + args);
    return {run.status, run.out};
}

TEST(ContentCommand, ListsTheCatalogueTheShippedAndTheCachedPackagesWithTheirHashes) {
    // Named by process id, and emptied first in case an earlier process with the same id left
    // files behind.
    const fs::path dir = fs::temp_directory_path() / ("lexigrid-content-cli-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The shipped package, cached as a download of it would be.
    std::ifstream in(fs::path(LEXIGRID_SOURCE_ASSETS) / "streaming/data", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string hash = engine::Sha256Hex(bytes.str());
    std::string why;
    const engine::AssetBundleCache cache(dir / engine::AssetBundleCache::kFolderName);
    ASSERT_TRUE(cache.Store("data", hash, bytes.str(), why)) << why;

    auto [status, out] = Content(dir, "--list");
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("catalogue (built-in Data/RemoteAssetBundles)"), std::string::npos) << out;
    EXPECT_NE(out.find("  data  priority 0  version 1  (no address)"), std::string::npos) << out;
    const std::string line = "  data  " + hash + "  BigGroups\n";
    // The shipped and the cached copy have the same hash and so print the same line. Searching
    // from this heading on makes sure the cached one is found.
    const size_t cached = out.find("cached (");
    ASSERT_NE(cached, std::string::npos) << out;
    EXPECT_NE(out.find(line), std::string::npos) << out;          // shipped
    EXPECT_NE(out.find(line, cached), std::string::npos) << out;  // and cached
    EXPECT_EQ(Content(dir, "").first, 2);
    EXPECT_EQ(Content(dir, "--lost").first, 2);
    fs::remove_all(dir);
}

}  // namespace
