#pragma once
// The game's start-up manager, lexigrid::MoskGameManager (the file keeps the framework template's
// name free). It adds the game's remote keys, loading tips, experiment accessors, and connects the
// word content and the board creator to the framework.
#include <string>
#include <vector>

#include "framework/MoskGameManager.h"

namespace lexigrid {

class MoskGameManager : public StandardModule::MoskGameManager<MoskGameManager> {
public:
    MoskGameManager();

    // Game keys.
    int32_t showHint = 1;
    int32_t freeHintsPerDay = 3;
    bool showAdOnAppPause = false;
    std::string dailyChallengeStr;

    std::string AppleId;
    std::string gameTermsUrl;
    std::string LevelsEndPoint = "levels";
    std::vector<std::string> Categories;

    std::string GetAppleId() const { return AppleId; }
    static bool IsTimedModeEnabled() { return StandardModule::RemoteValues::Experiment("IsTimedModeEnabled") == 1; }
    static bool IsDarkModeEnabled() { return StandardModule::RemoteValues::Experiment("IsDarkModeEnabled") == 1; }

    std::map<std::string, services::RemoteConfigValue> SetUpRemoteConfigDefaultValues() override;
    void SetConfigVariables() override;
    void LoadGame() override;
    // Content packages could not be fetched: the game goes on with its built-in content.
    void AssetFetchFailed() override;

    // Scene-editor values and texts of assets/data/manager_settings.json.
    static std::filesystem::path SettingsFile();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ApplySettings();
    void InstallHooks();
};

}  // namespace lexigrid
