// A symlink planted at a name the program writes in its data folder must never carry the write outside
// it: each row plants one and lets the writer of that name run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "PersistenceFixture.h"
#include "engine/base/AppConfig.h"
#include "engine/prefs/ProtectedPrefs.h"
#include "services/LocalCrashReporter.h"

using namespace StandardModule;

namespace {

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

class PlantedLinkTest : public PersistenceTest {};

TEST_F(PlantedLinkTest, NoWriteFollowsALinkOutOfTheDataFolder) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;  // where the link is planted
        std::function<void()> write;
    };
    const Case cases[] = {
        {"gde.savetemp",
         [this] {
             EXPECT_TRUE(FileSave::SaveEncrypted(Constants::FileType::Save, std::string("x"), Path("gde.save")));
         }},
        {"ProtectedPrefs.key.tmp",
         [this] {
             engine::AppConfig::Override(nlohmann::json::object());  // no configured key: one is made and kept
             engine::ProtectedPrefs::Reload();
             engine::ProtectedPrefs::SetInt("unlocked_level", 2);
             engine::AppConfig::SetPath(engine::AppConfig::path());
             engine::ProtectedPrefs::Reload();
             EXPECT_EQ(Slurp(dir / "ProtectedPrefs.key").size(), 65u);
         }},
        {services::LocalCrashReporter::kFileName,
         [this] {
             services::LocalCrashReporter reporter(dir / services::LocalCrashReporter::kFileName);
             EXPECT_ANY_THROW(reporter.RecordNonFatal("report", ""));  // refused, and said by the caller
         }},
        {"lexigrid.log",
         [this] {
             std::string error;
             EXPECT_FALSE(engine::Debug::SetLogFile(dir / "lexigrid.log", &error));
             EXPECT_NE(error.find("lexigrid.log"), std::string::npos);
         }},
    };
    const fs::path outside = dir.string() + "-outside";
    for (const Case& c : cases) {
        std::ofstream(outside) << "keep me";
        fs::remove(dir / c.name);
        fs::create_symlink(outside, dir / c.name);
        c.write();
        EXPECT_EQ(Slurp(outside), "keep me") << c.name;
        engine::Debug::SetLogFile({});
    }
    fs::remove(outside);
}
