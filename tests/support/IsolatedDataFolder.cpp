// Linked into every test executable: points the data folder at a fresh temporary folder before any test
// runs, so no test writes into the user's real data folder (settings, crash reports, logs).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"

namespace {

class IsolatedDataFolder : public ::testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "lexigrid-test-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
        if (!folder.empty()) engine::Application::SetPersistentDataPath(folder);
    }
    void TearDown() override {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }

private:
    std::filesystem::path folder;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new IsolatedDataFolder);

}  // namespace
