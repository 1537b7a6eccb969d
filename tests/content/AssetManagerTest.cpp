/*
 * Starts the game with its content packages served by a local backend process and checks which of
 * them load, what is logged and how many requests are made. The tests that use a backend prepare
 * it first: files and manifest on disk, then the catalogue in the remote configuration, then any
 * fault. A StartupRun given the configuration address then takes the game through start-up to its
 * main state. The results are read from the host's log, from the backend's request counts, and
 * from AssetManager, whose instance and ready flag are reached statically.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PackageFiles.h"
#include "engine/content/AssetBundleCache.h"
#include "engine/core/Application.h"
#include "framework/StartupFixture.h"
#include "support/BackendProcess.h"
#include "words/LevelBuilder.h"
#include "words/LexigridData.h"
#include "words/WordCollectionBigGroups.h"

using contenttest::Entry;
using contenttest::Zip;
using StandardModule::AssetManager;
using startuptest::StartupRun;

namespace {

// Request path of the package named "data". The folder part is repeated in kManifestPath, Publish
// and List, so all of them have to change together.
const char* kPackagePath = "/content/Assets_26/Android/data";
const char* kManifestPath = "/content/Assets_26/Android/Android";
// The text before the bar is the theme name that a built level is compared with; the ten words
// after it are separated by commas.
const std::string kTheme = "Zzyzx Gems|amber,beryl,garnet,jade,jasper,onyx,opal,pearl,ruby,topaz";

// A backend serving one package set; its remote configuration points the catalogue at it.
struct ServedPackages {
    testsupport::BackendProcess backend;
    // Catalogue entries in the order of the List calls. Configure() serialises them as they stand,
    // so an entry listed afterwards is not in the configuration already set.
    nlohmann::json bundles = nlohmann::json::array();

    // Writes the package files and a manifest holding their hashes. A name in hashedAs gets the
    // hash of the bytes given there while the served file keeps its own, which makes a package
    // that disagrees with its manifest.
    void Publish(std::map<std::string, std::string> packages, std::map<std::string, std::string> hashedAs = {}) {
        for (const auto& [name, bytes] : packages)
            contenttest::WriteFile(backend.contentFolder() / "Assets_26/Android" / name, bytes);
        // This has to follow the writing loop: packages is a by-value copy, and from here on it
        // feeds the manifest alone.
        for (const auto& [name, bytes] : hashedAs) packages[name] = bytes;
        contenttest::WriteFile(backend.contentFolder() / "Assets_26/Android/Android", contenttest::Manifest(packages));
    }
    // Adds a catalogue entry without checking that such a package was published, so a test can
    // also list a name that has no file or hash.
    void List(const std::string& name, int priority = 0, const std::string& requiredAsset = "") {
        bundles.push_back({{"name", name},
                           {"bundleUri", backend.url("/content/Assets_26/Android/" + name)},
                           {"requiredAsset", requiredAsset},
                           {"version", 1},
                           {"loadPriority", priority}});
    }
    // The catalogue travels as JSON text inside a string member, so it is encoded once by
    // Configure() and again here. Thanks to that, an empty or malformed catalogue still leaves the
    // surrounding configuration valid.
    void Configure(const std::string& value) {
        backend.SetConfig(nlohmann::json{{"RemoteAssetBundles", value}}.dump());
    }
    void Configure() {
        Configure(nlohmann::json{{"AndroidBundles", {{"manifest", backend.url(kManifestPath)}, {"bundles", bundles}}}}
                      .dump());
    }
};

std::string DataPackage(const std::string& groups = kTheme) { return Zip({{"Level/BigGroups.txt", groups}}); }

// Gives false when there is no manager as well as when the package is absent. The name has to
// match the key exactly.
bool Loaded(const std::string& name) {
    auto* manager = AssetManager::Instance();
    return manager && manager->assetBundles.count(name);
}

class AssetManagerStart : public ::testing::Test {
protected:
    // The groups are set through a static call and so outlive a run. Emptying them keeps the theme
    // of one test's package from reaching the next test.
    void TearDown() override { lexigrid::WordCollectionBigGroups::SetBigGroups({}); }
};

TEST_F(AssetManagerStart, OfflineStartUsesTheShippedPackageQuietlyAndAtOnce) {
    StartupRun run("");
    ASSERT_TRUE(run.RunToMain(3));
    EXPECT_TRUE(AssetManager::AssetBundlesReady());
    EXPECT_TRUE(Loaded("data"));
    EXPECT_FALSE(run.host.HasLog("IS EMPTY"));
    // Lines that mention the asset code may appear at other levels; an Error among them fails the
    // test and prints its text.
    for (const auto& line : run.host.logs())
        if (line.text.find("AssetManager") != std::string::npos || line.text.find("AssetBundle") != std::string::npos)
            EXPECT_NE(line.type, engine::LogType::Error) << line.text;
}

TEST_F(AssetManagerStart, EmptyOrNonJsonCatalogue) {
    {
        // The run is declared after the backend, here and in the other tests, so it is destroyed
        // first, while the backend it talks to still exists.
        ServedPackages served;
        served.Configure("");
        StartupRun run(served.backend.url("/config"));
        ASSERT_TRUE(run.RunToMain(5));
        EXPECT_EQ(run.host.CountLogs("MoskGameManager.RemoteAssetBundles IS EMPTY, not downloading ANY asset bundles."),
                  1);
        EXPECT_TRUE(AssetManager::AssetBundlesReady());
    }
    // The first value does not parse. The second does, but its list of bundles is empty. Both must
    // end with the shipped package loaded.
    for (const char* value : {"{not json", R"({"AndroidBundles":{"manifest":"http://127.0.0.1:1/m","bundles":[]}})"}) {
        ServedPackages served;
        served.Configure(value);
        StartupRun run(served.backend.url("/config"));
        ASSERT_TRUE(run.RunToMain(5)) << value;
        // The built-in catalogue names no address in the shipped configuration: the shipped package.
        EXPECT_TRUE(run.host.HasLog("using the packages shipped with the app")) << value;
        EXPECT_TRUE(Loaded("data"));
        EXPECT_TRUE(AssetManager::AssetBundlesReady());
    }
}

// Runs two launches against one backend and one data folder. Request counts add up over both: the
// package stays at 1 while the manifest goes from 1 to 2, so the second launch asks for the
// manifest again but takes the package from the folder.
TEST_F(AssetManagerStart, ServedThemeReachesALevelAndTheSecondLaunchIsServedFromTheCache) {
    ServedPackages served;
    served.Publish({{"data", DataPackage()}});
    served.List("data");
    served.List("Data");  // names are compared exactly
    served.Configure();
    // mkdtemp writes the final name over the Xs, so this must be a writable array and not a string
    // literal.
    char folder[] = "/tmp/lexigrid-content-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    engine::Application::SetPersistentDataPath(folder);
    engine::HeadlessHost::Options keep;
    // With a temporary folder per run the second launch would find no cached package.
    keep.temporaryDataFolder = false;
    {
        StartupRun run(served.backend.url("/config"), {}, keep);
        ASSERT_TRUE(run.RunToMain(5));
        EXPECT_TRUE(AssetManager::AssetBundlesReady());
        EXPECT_TRUE(run.host.HasLog("[AssetManager] Data is not a valid AssetBundle!"));
        EXPECT_TRUE(run.host.HasLog("[AssetManager] Bundle downloaded 1\tdata\tcache count 1"));
        lexigrid::LexigridData data;
        ASSERT_TRUE(lexigrid::LevelBuilder::LoadGameData(data));
        // The package holds one theme, so every themed level must take it.
        for (int level : {3, 7}) {
            auto built = lexigrid::LevelBuilder::BuildLevel(level, data, lexigrid::LevelBuilder::kBigGroupsVariant);
            ASSERT_TRUE(built);
            EXPECT_EQ(built->themeName, u"Zzyzx Gems") << level;
        }
        EXPECT_EQ(served.backend.CountRequests(kPackagePath), 1);
    }
    {
        StartupRun run(served.backend.url("/config"), {}, keep);
        ASSERT_TRUE(run.RunToMain(5));
        EXPECT_TRUE(Loaded("data"));
        EXPECT_EQ(served.backend.CountRequests(kPackagePath), 1);  // no second request
        EXPECT_EQ(served.backend.CountRequests(kManifestPath), 2);
    }
    std::filesystem::remove_all(folder);
    // The path is static, so it is cleared once the folder it names has been removed.
    engine::Application::SetPersistentDataPath({});
}

// The packages are listed against their priority, fonts (2) before data (0), so the expected order
// can come from the priorities alone. No package has priority 1, yet its line must still appear
// between the other two.
TEST_F(AssetManagerStart, PriorityGroupsLoadInOrderWithTheEmptyGroupTakingItsTurn) {
    ServedPackages served;
    served.Publish({{"data", DataPackage()}, {"fonts", Zip({{"Font.txt", "f"}})}});
    served.List("fonts", 2);
    served.List("data", 0);
    served.Configure();
    StartupRun run(served.backend.url("/config"));
    ASSERT_TRUE(run.RunToMain(5));
    // Keeps the text after the first "] ", so "[AssetManager] Bundle downloaded 1" becomes "Bundle
    // downloaded 1".
    std::vector<std::string> order;
    for (const auto& line : run.host.logs())
        if (line.text.find("loading bundles with priority") != std::string::npos ||
            line.text.find("Bundle downloaded") != std::string::npos)
            order.push_back(line.text.substr(line.text.find("] ") + 2));
    EXPECT_EQ(order,
              (std::vector<std::string>{"loading bundles with priority 0", "Bundle downloaded 1\tdata\tcache count 1",
                                        "loading bundles with priority 1", "loading bundles with priority 2",
                                        "Bundle downloaded 1\tfonts\tcache count 1"}));
    EXPECT_TRUE(AssetManager::AssetBundlesReady());
}

TEST_F(AssetManagerStart, ThreeFailedRequestsRaiseAssetFetchFailedOnceAndStartUpGoesOn) {
    ServedPackages served;
    served.Publish({{"data", DataPackage()}});
    served.List("data");
    served.Configure();
    // The fault answers requests for the package alone, so the configuration and the manifest
    // still arrive.
    served.backend.Fault({{"path", kPackagePath}, {"status", 503}});
    StartupRun run(served.backend.url("/config"));
    ASSERT_TRUE(run.RunToMain(10));
    EXPECT_EQ(served.backend.CountRequests(kPackagePath), 3);
    EXPECT_EQ(run.host.CountLogs("Content packages unavailable; starting with the built-in content."), 1);
    EXPECT_FALSE(AssetManager::AssetBundlesReady());
    // Counts packages and not attempts: three failed requests for "data" make one failure.
    EXPECT_EQ(AssetManager::Instance()->bundlesFailed, 1);
    EXPECT_TRUE(run.manager->continueWithoutPackages);
}

TEST_F(AssetManagerStart, CorruptedAndZipSlipPackagesAreRefusedAndNothingIsWritten) {
    const auto cacheFolder = [](StartupRun& run) {
        return run.host.dataPath() / engine::AssetBundleCache::kFolderName;
    };
    {
        ServedPackages served;
        served.Publish({{"data", DataPackage()}});
        served.List("data");
        served.Configure();
        served.backend.Fault({{"path", kPackagePath}, {"corrupt", true}});
        StartupRun run(served.backend.url("/config"));
        ASSERT_TRUE(run.RunToMain(10));
        // The file and its manifest hash agree on disk; the fault spoils the bytes as they are
        // served. A wrong hash is therefore retried like a failed request, three times in all.
        EXPECT_EQ(run.host.CountLogs("does not match its content hash"), 3);
        EXPECT_FALSE(Loaded("data"));
        EXPECT_FALSE(std::filesystem::exists(cacheFolder(run) / "data"));
    }
    {
        ServedPackages served;
        // The second entry is an ordinary one, so the checks below also show that one bad entry
        // refuses the whole package.
        const std::string slip = Zip({{"../../../escaped.txt", "x"}, {"BigGroups.txt", kTheme}});
        served.Publish({{"data", slip}});  // the manifest names its true hash: only the reader can refuse it
        served.List("data");
        served.Configure();
        StartupRun run(served.backend.url("/config"));
        ASSERT_TRUE(run.RunToMain(10));
        EXPECT_TRUE(run.host.HasLog("package \"data\" refused: entry \"../../../escaped.txt\" has a \"..\" part"));
        EXPECT_FALSE(Loaded("data"));
        EXPECT_FALSE(std::filesystem::exists(cacheFolder(run) / "data"));
        // Three steps up from the package's place in the cache pass the cache folder and the data
        // folder and end in the data folder's parent, which is where the entry would land.
        EXPECT_FALSE(std::filesystem::exists(run.host.dataPath().parent_path() / "escaped.txt"));
    }
}

}  // namespace
