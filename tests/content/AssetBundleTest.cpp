/*
 * Exercises the path a content bundle takes from a remote catalog to a named asset: address check,
 * manifest hash, on-disk cache, then the zip archive opened in memory. Most cases feed in
 * malformed input and expect an empty or false result, and the archive cases also check the reason
 * left in the why string. Bundles are built in memory with Zip, so nothing is downloaded. The
 * cache test alone writes to disk, in a folder of its own that it removes at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "PackageFiles.h"
#include "content/AssetManager.h"
#include "content/RemoteAssetBundleCatalog.h"
#include "engine/content/AssetBundle.h"
#include "engine/content/AssetBundleCache.h"
#include "engine/content/AssetBundleManifest.h"
#include "engine/content/AssetBundleRequest.h"
#include "engine/content/Sha256.h"

using contenttest::Zip;
using engine::AssetBundle;

namespace {

// The lookup key is the bare file name, so "Level/BigGroups.txt" answers to "BigGroups". The
// folder entry "Level/" is not an asset, which is why the count is 1 for two zip entries.
TEST(AssetBundle, ReadsNamedAssetsByFileNameWithoutFolderOrExtension) {
    std::string why;
    auto bundle = AssetBundle::FromBytes(Zip({{"Level/BigGroups.txt", "Fruit|apple,pear"}, {"Level/", ""}}), why);
    ASSERT_TRUE(bundle) << why;
    EXPECT_TRUE(bundle->Contains("BigGroups"));
    EXPECT_EQ(bundle->LoadText("BigGroups"), "Fruit|apple,pear");
    EXPECT_EQ(bundle->AssetCount(), 1u);
    EXPECT_FALSE(bundle->LoadText("Missing"));
}

TEST(AssetBundle, RefusesUnsafeOrBrokenArchives) {
    std::string twice = Zip({{"a.txt", "1"}, {"b.txt", "2"}});
    // A zip holds each entry name in its local header and again in the central directory, so all
    // occurrences are renamed. The new name has the same length, which keeps the stored offsets
    // and sizes valid.
    for (size_t at = twice.find("b.txt"); at != std::string::npos; at = twice.find("b.txt", at)) twice[at] = 'a';
    const struct {
        const char* what;
        std::string bytes;
        // Only a fragment of the expected message, matched as a substring, so wording around it
        // may change.
        const char* reason;
    } cases[] = {
        {"zip slip", Zip({{"../../evil.txt", "x"}}), "\"..\""},
        {"nested zip slip", Zip({{"a/../../evil.txt", "x"}}), "\"..\""},
        {"absolute", Zip({{"/etc/evil.txt", "x"}}), "absolute"},
        {"backslash", Zip({{"..\\evil.txt", "x"}}), "backslash"},
        {"symbolic link", Zip({{"link.txt", "/etc/passwd", true}}), "symbolic link"},
        {"duplicate entry", twice, "already exists"},  // libzip itself refuses it on opening
        {"duplicate asset name", Zip({{"A/x.txt", "1"}, {"B/x.txt", "2"}}), "twice"},
        {"not a zip", "just text", "not a zip"},
        {"truncated", Zip({{"a.txt", std::string(500, 'q')}}).substr(0, 60), "not a zip"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a message from an earlier row cannot satisfy the next
        // one.
        std::string why;
        EXPECT_FALSE(AssetBundle::FromBytes(c.bytes, why)) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(AssetBundleManifest, KeepsOnlyHexHashes) {
    std::string why;
    const std::string good(64, 'A');
    // Only "data" has 64 hex digits. The path-like string and the number are dropped one by one,
    // without failing the whole manifest.
    auto manifest = engine::AssetBundleManifest::FromJson(
        R"({"bundles": {"data": ")" + good + R"(", "fonts": "../../x", "popups": 5}})", why);
    ASSERT_TRUE(manifest) << why;
    // Hashes come back in lower case whatever the case in the JSON.
    EXPECT_EQ(manifest->GetAssetBundleHash("data"), std::string(64, 'a'));
    EXPECT_EQ(manifest->GetAssetBundleHash("fonts"), "");
    EXPECT_EQ(manifest->GetAllAssetBundles(), std::vector<std::string>{"data"});
    EXPECT_FALSE(engine::AssetBundleManifest::FromJson("[1", why));
}

TEST(AssetBundleCache, StoresByCheckedNameAndHashAndKeepsOneVersionOnRequest) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("lexigrid-cache-" + std::to_string(getpid()));
    engine::AssetBundleCache cache(folder);
    const std::string v1 = Zip({{"BigGroups.txt", "one"}}), v2 = Zip({{"BigGroups.txt", "two"}});
    std::string why;
    ASSERT_TRUE(cache.Store("data", engine::Sha256Hex(v1), v1, why)) << why;
    ASSERT_TRUE(cache.Store("data", engine::Sha256Hex(v2), v2, why)) << why;
    // Versions of one bundle are kept side by side under their hashes, so the second Store does
    // not replace the first.
    EXPECT_EQ(cache.GetCachedVersions("data").size(), 2u);
    EXPECT_EQ(cache.Load("data", engine::Sha256Hex(v2), why)->LoadText("BigGroups"), "two");
    // Names and hashes that could leave the folder are refused.
    EXPECT_FALSE(cache.Store("../x", engine::Sha256Hex(v1), v1, why));
    EXPECT_FALSE(cache.Store("data", "../../etc", v1, why));
    // The hash is valid here, so the capital letter in the name is what gets it refused.
    EXPECT_FALSE(cache.Store("Data", engine::Sha256Hex(v1), v1, why));
    cache.ClearOtherCachedVersions("data", engine::Sha256Hex(v2));
    EXPECT_EQ(cache.GetCachedVersions("data"), std::vector<std::string>{engine::Sha256Hex(v2)});
    // A file altered in the cache is not the version its name says.
    contenttest::WriteFile(folder / "data" / engine::Sha256Hex(v2), v1);
    // The swapped-in bytes are themselves a well-formed zip, so the refusal has to come from
    // comparing the content's hash with the file name.
    EXPECT_FALSE(cache.Load("data", engine::Sha256Hex(v2), why));
    std::filesystem::remove_all(folder);
}

TEST(AssetBundleRequest, FetchesOnlyHttpsOrLoopback) {
    for (const char* url :
         {"https://cdn.example/data", "http://127.0.0.1:8080/x", "http://[::1]:9/x", "http://localhost/x"})
        EXPECT_TRUE(engine::AssetBundleRequest::IsAllowedAddress(url)) << url;
    for (const char* url : {"http://cdn.example/data", "file:///etc/passwd", "ftp://127.0.0.1/x",
                            "http://127.0.0.1.evil.example/x", "http://127.0.0.1@evil.example/x", ""})
        EXPECT_FALSE(engine::AssetBundleRequest::IsAllowedAddress(url)) << url;
}

TEST(RemoteAssetBundleCatalog, BlanknessAndPriorityWalk) {
    using StandardModule::RemoteAssetBundleCatalog;
    using StandardModule::RemoteAssetBundleHandler;
    auto handlerOf = [](const std::string& text) {
        RemoteAssetBundleHandler handler;
        std::string why;
        // On a failed parse the handler keeps its default catalog, which is how "not json" ends up
        // blank.
        if (auto catalog = RemoteAssetBundleCatalog::Parse(text, why)) handler.catalog = *catalog;
        return handler;
    };
    EXPECT_TRUE(handlerOf("not json").IsBlank());
    EXPECT_TRUE(handlerOf(R"({"AndroidBundles":{"manifest":"https://x/m","bundles":[]}})").IsBlank());
    EXPECT_TRUE(handlerOf(R"({"AndroidBundles":{"manifest":"","bundles":[{"name":"data"}]}})").IsBlank());
    // A complete catalog listed only under the other platform's key still counts as blank.
    EXPECT_TRUE(handlerOf(R"({"IOSBundles":{"manifest":"https://x/m","bundles":[{"name":"data"}]}})").IsBlank());

    const auto twoGroups = handlerOf(
        R"({"AndroidBundles":{"manifest":"m","bundles":[{"name":"data","loadPriority":2,"version":3},{"name":"fonts","loadPriority":0}]}})");
    EXPECT_FALSE(twoGroups.IsBlank());
    EXPECT_EQ(twoGroups.bundles()[0].version, "3");  // a number is read as its text
    // Priorities 0 and 2 are present, and the gap at 1 is walked too.
    EXPECT_EQ(twoGroups.PrioritiesToWalk(), (std::vector<int>{0, 1, 2}));

    // A remote priority of 2^31-1 is walked over the values present, not a billion frames.
    const auto farApart = handlerOf(
        R"({"AndroidBundles":{"manifest":"m","bundles":[{"name":"data","loadPriority":2147483647},{"name":"fonts","loadPriority":-5}]}})");
    EXPECT_EQ(farApart.GetPriorityRange(), (std::pair<int, int>{-5, 2147483647}));
    EXPECT_EQ(farApart.PrioritiesToWalk(), (std::vector<int>{-5, 2147483647}));
    // With no bundles listed, both ends of the range are 99.
    EXPECT_EQ(handlerOf(R"({"AndroidBundles":{"manifest":"m"}})").GetPriorityRange(), (std::pair<int, int>{99, 99}));
}

}  // namespace

namespace {

// A failed lookup still leaves a key in the sprite cache, so the test checks for the key itself; a
// null value alone would not tell a remembered miss from a name never asked for.
TEST(AssetManagerSprites, AMissingPictureIsRememberedAsNull) {
    using StandardModule::AssetManager;
    EXPECT_EQ(AssetManager::GetSprite("Pictures/NoSuchPicture"), nullptr);
    ASSERT_TRUE(AssetManager::spriteCache().count("Pictures/NoSuchPicture"));
    EXPECT_EQ(AssetManager::GetSprite("../../etc/passwd"), nullptr);
}

}  // namespace
