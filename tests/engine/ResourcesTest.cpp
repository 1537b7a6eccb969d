#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/Resources.h"

namespace {

// A resources folder of its own, and the error lines logged while a test runs.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = engine::Application::assetsPath();
        assets = engine::Application::persistentDataPath() / "resources-test-assets";
        std::filesystem::create_directories(assets / "resources/Data/Folder.txt");
        engine::Application::SetAssetsPath(assets);
        engine::Debug::SetEcho(false);
        listener = engine::Debug::AddListener([this](engine::LogType type, const std::string& line) {
            if (type == engine::LogType::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        engine::Debug::RemoveListener(listener);
        engine::Debug::SetEcho(true);
        engine::Application::SetAssetsPath(saved);
        std::filesystem::remove_all(assets);
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(assets / "resources" / name, std::ios::binary) << bytes;
    }

    std::filesystem::path saved, assets;
    int listener = 0;
    std::vector<std::string> errors;
};

TEST_F(ResourcesTest, LoadsTheFirstFileAmongTheExtensions) {
    Write("Data/Sums.json", "{}");
    Write("Data/Sums.bytes", "raw");
    Write("Data/Plain", std::string("a\0b\r\n", 5));
    Write("Data/Odd..name.txt", "odd");

    EXPECT_EQ(engine::Resources::Load("Data/Sums"), "{}");
    EXPECT_EQ(engine::Resources::Load("Data/Sums", {".bytes", ".json"}), "raw");
    EXPECT_EQ(engine::Resources::Load("Data/Plain"), std::string("a\0b\r\n", 5));  // bytes as stored
    EXPECT_EQ(engine::Resources::Load("Data/Odd..name"), "odd");                   // dots inside a name leave nothing
    // Missing, or only a folder by that name: nothing, and no error.
    EXPECT_FALSE(engine::Resources::Load("Data/Sums", {".txt"}));
    EXPECT_FALSE(engine::Resources::Load("Data/Folder", {".txt"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ResourcesTest, PathsLeavingTheFolderAreRefused) {
    // A real file outside the resources folder, so a refusal is not a mere miss.
    std::ofstream(assets / "outside.txt") << "secret";
    for (const std::string& path : std::vector<std::string>{"", "../outside", "Data/../../outside", "/etc/hostname",
                                                            (assets / "outside").string()}) {
        errors.clear();
        EXPECT_FALSE(engine::Resources::Load(path)) << path;
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_EQ(errors[0], "[Resources] Refused resource path: " + path);
    }
}

}  // namespace
