/*
 * Checks that a bundled resource is compared with a list of SHA-256 digests when it is loaded. The
 * fixture builds a small asset folder with one resource, and WriteSums adds the list, so a test
 * chooses between no list, a matching one and a wrong one. A mismatch shows in the log, in the
 * collected events and in the quit request.
 */
#include <gtest/gtest.h>

#include "PersistenceFixture.h"
#include "persistence/Crypto.h"
#include "persistence/FileLoad.h"

using namespace StandardModule;

class LoadResourceFileTest : public PersistenceTest {
protected:
    void SetUp() override {
        PersistenceTest::SetUp();
        // Remembered before the override, because the assets path outlives a single test.
        savedAssets = engine::Application::assetsPath();
        engine::Application::SetAssetsPath(dir / "assets");
        std::filesystem::create_directories(dir / "assets/resources/Data");
        Write((dir / "assets/resources/Data/Catalog.json").string(), "{\"bundles\":[]}");
        // The callback captures this fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        FileLoad::SetTamperEventSender(
            [this](const std::string& name, const std::string& counter) { events.emplace_back(name, counter); });
    }
    void TearDown() override {
        FileLoad::SetTamperEventSender(nullptr);
        engine::Application::SetAssetsPath(savedAssets);
        engine::Application::ResetQuitRequest();
        PersistenceTest::TearDown();
    }
    void WriteSums(const std::string& digest) {
        Write((dir / "assets/resources/Data/SumsObjs.json").string(),
              R"({"objectName":"SumsObjs","filesSums":[")" + digest + R"("]})");
    }
    std::filesystem::path savedAssets;
    std::vector<std::pair<std::string, std::string>> events;
};

TEST_F(LoadResourceFileTest, ListedOrUncheckedResourcesAreReturned) {
    // No digest list exists yet, so the resource comes back without a comparison. The name is
    // relative to the resources folder and has no ".json".
    auto unchecked = FileLoad::LoadResourceFile("Data/Catalog");
    ASSERT_TRUE(unchecked);
    EXPECT_EQ(unchecked->text, "{\"bundles\":[]}");
    WriteSums(Crypto::GetStringSha256Hash("{\"bundles\":[]}"));
    EXPECT_TRUE(FileLoad::LoadResourceFile("Data/Catalog"));
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    EXPECT_TRUE(events.empty());
}

TEST_F(LoadResourceFileTest, MissingResourceIsAnError) {
    EXPECT_FALSE(FileLoad::LoadResourceFile("Data/Nothing"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "File not found: Data/Nothing"));
    EXPECT_FALSE(FileLoad::LoadResourceFile("../outside"));
}

TEST_F(LoadResourceFileTest, UnlistedDigestSendsTheEventAndQuits) {
    // As long as a real digest, but not the one of the catalog.
    WriteSums(std::string(64, 'A'));
    auto resource = FileLoad::LoadResourceFile("Data/Catalog");
    ASSERT_TRUE(resource);  // still handed back; the app is on its way out
    EXPECT_TRUE(Logged(engine::LogType::Error, "Uh oh, something went wrong!"));
    ASSERT_EQ(events.size(), 1u);
    // The second value is the name of the resource that failed the comparison.
    EXPECT_EQ(events[0], std::make_pair(std::string("Tutorial Complete"), std::string("Data/Catalog")));
    EXPECT_TRUE(engine::Application::IsQuitRequested());
}
