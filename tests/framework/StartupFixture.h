/*
 * Constructing a StartupRun prepares the settings and both scenes and leaves manager pointing at
 * the live component. Tests then drive frames with RunUntil or RunToMain and read the outcome from
 * the manager's fields or from the host's log, which StagesRun turns into a list of stages.
 */
#pragma once
// Boots a start-up scene like the game's "_preload" (manager, queue, remote services, content manager)
// with a small "Main" scene, and steps frames in real time, since the network answers in real time.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "content/AssetManager.h"
#include "engine/base/AppConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/HeadlessHost.h"
#include "foundation/DDOL.h"
#include "framework/LexigridGameManager.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/MoskRemoteServices.h"

namespace startuptest {

using Manager = lexigrid::MoskGameManager;
using Stage = StandardModule::LoadingStage;
using Status = Manager::RemoteConfigStatus;

struct StartupRun {
    engine::HeadlessHost host;
    // Owned by its GameObject and set while Boot builds the scene, so it must not be used after
    // the host is gone.
    Manager* manager = nullptr;

    using SceneBuilder = std::function<void(engine::Scene&)>;

    // `remoteConfigUrl` empty: the shipped offline configuration. `mainScene` builds more of "Main"
    // than its marker.
    explicit StartupRun(const std::string& remoteConfigUrl, const std::function<void(Manager&)>& setUp = {},
                        engine::HeadlessHost::Options options = {}, SceneBuilder mainScene = {})
        : host(options) {
        // Set before Boot, so that the start-up components find this address as soon as they wake.
        engine::AppConfig::Override({{"services", {{"remoteConfigUrl", remoteConfigUrl}}}});
        // The builder runs later, when "Main" is loaded, so it keeps its own copy of mainScene;
        // the constructor's parameter is gone by then.
        engine::SceneManager::AddScene("Main", [mainScene](engine::Scene& scene) {
            engine::GameObject::Create("MainMarker");
            if (mainScene) mainScene(scene);
        });
        host.Boot("_preload", [&](engine::Scene&) {
            auto* object = engine::GameObject::Create("MoskGameManager");
            object->AddComponent<StandardModule::DDOL>()->uniqueTagForThisDDOL = "MoskGameManager";
            object->SetTag("MoskGameManager");
            object->AddComponent<StandardModule::Utils::MainThreadDispatcher>();
            object->AddComponent<StandardModule::MoskRemoteServices>();
            object->AddComponent<StandardModule::AssetManager>();
            manager = object->AddComponent<Manager>();
        });
        // Runs when the manager exists but before the test steps any frame, which is the moment to
        // change its flags or clock.
        if (setUp) setUp(*manager);
    }
    ~StartupRun() { engine::AppConfig::Override(nlohmann::json::object()); }

    bool MainActive() const {
        auto* scene = engine::SceneManager::GetActiveScene();
        return scene && scene->name() == "Main";
    }
    // Frames (about 1 ms apart in real time) until `done` holds; false after `seconds`.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the time limit, so one that already holds succeeds
        // without stepping a frame, and one met by the last frame still counts.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            host.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool RunToMain(double seconds = 5) {
        return RunUntil([this] { return MainActive(); }, seconds);
    }
    std::vector<std::string> StagesRun() const {
        std::vector<std::string> stages;
        const std::string marker = "[MoskGameManager] Current stage: ";
        for (const auto& line : host.logs())
            if (auto at = line.text.find(marker); at != std::string::npos) {
                std::string name = line.text.substr(at + marker.size());
                // Repeated lines for one stage are merged: A, A, B gives A, B. A stage entered
                // again after another is listed twice, so a step backwards stays visible.
                if (stages.empty() || stages.back() != name) stages.push_back(name);
            }
        return stages;
    }
};

}  // namespace startuptest
