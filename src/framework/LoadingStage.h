#pragma once
#include <cstdint>
#include <string>

namespace engine {
class Text;
class RectTransform;
}  // namespace engine

namespace StandardModule {

// The start-up stages. The values are fixed (they are the progress bar's numerator); the order in
// which they run is another, see MoskGameManager.
enum class LoadingStage : int32_t {
    GameManagerInit = 0,
    ServiceDeps = 1,
    PingCheck = 2,
    RemoteConfig = 3,
    TimeServer = 4,
    ConnectionCheck = 5,
    VersionCheck = 6,
    AssetBundleInit = 7,
    AuthCheck = 8,
    LoadMainScene = 9,
    AttributionInit = 10,
    EnterMainScene = 11,
    AdManagerInit = 13,
};

inline const char* ToString(LoadingStage stage) {
    switch (stage) {
        case LoadingStage::GameManagerInit:
            return "GameManagerInit";
        case LoadingStage::ServiceDeps:
            return "ServiceDeps";
        case LoadingStage::PingCheck:
            return "PingCheck";
        case LoadingStage::RemoteConfig:
            return "RemoteConfig";
        case LoadingStage::TimeServer:
            return "TimeServer";
        case LoadingStage::ConnectionCheck:
            return "ConnectionCheck";
        case LoadingStage::VersionCheck:
            return "VersionCheck";
        case LoadingStage::AssetBundleInit:
            return "AssetBundleInit";
        case LoadingStage::AuthCheck:
            return "AuthCheck";
        case LoadingStage::LoadMainScene:
            return "LoadMainScene";
        case LoadingStage::AttributionInit:
            return "AttributionInit";
        case LoadingStage::EnterMainScene:
            return "EnterMainScene";
        case LoadingStage::AdManagerInit:
            return "AdManagerInit";
    }
    return "Unknown";
}

// The framework manager as other subsystems see it, whatever the game's manager type is.
// The loading screen's label and progress bar, for the stage that draws its own progress.
struct LoadingBarParts {
    engine::Text* label = nullptr;
    engine::RectTransform* background = nullptr;
    engine::RectTransform* fill = nullptr;
};

class IMoskGameManager {
public:
    virtual ~IMoskGameManager() = default;
    // The running manager, or null.
    static IMoskGameManager* Current() { return current; }

    virtual LoadingStage GetLoadingStage() const = 0;
    virtual void SetLoadingStage(LoadingStage stage) = 0;
    virtual bool IsOffline() const = 0;
    virtual void AssetFetchFailed() = 0;
    virtual LoadingBarParts GetLoadingBar() { return {}; }

protected:
    inline static IMoskGameManager* current = nullptr;
};

}  // namespace StandardModule
