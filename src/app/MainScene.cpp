#include "app/MainScene.h"

#include <memory>
#include <string>
#include <vector>

#include "ads/BannerRoom.h"
#include "ads/GameAdManager.h"
#include "engine/base/JobSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/AudioManager.h"
#include "framework/LexigridGameManager.h"
#include "framework/RemoteValues.h"
#include "play/CharacterGrid.h"
#include "play/DebugPanel.h"
#include "play/DialogController.h"
#include "play/DialogTemplates.h"
#include "play/GameScreenLayout.h"
#include "play/LexigridController.h"
#include "play/OnAppPause.h"
#include "play/ThemeController.h"
#include "play/TopBar.h"
#include "play/UIGameScreen.h"
#include "play/UIScreenController.h"
#include "play/WordList.h"
#include "words/LexigridData.h"
#include "words/WordCollectionBigGroups.h"
#include "words/WordContentHooks.h"

namespace lexigrid {
namespace {

using engine::RectTransform;

void Build(engine::Scene&) {
    OnAppPause::Ensure();
    GameAdManager::Instance();  // kept across scenes; the level and resume interstitials ask it
    // Loaded without the start-up scene, no manager has pointed the word content and the board choice
    // at the remote values.
    StandardModule::RemoteValues::InstallReaders();
    // Loaded without the start-up scene, nothing else waits for the parsing jobs: the controller does.
    auto pending = std::make_shared<std::vector<engine::JobHandle>>();
    if (!engine::SceneManager::HasScene("_preload"))
        WordContentHooks::SetJobWaiter([pending](const engine::JobHandle& job) { pending->push_back(job); });
    // Word content first: its Awake starts the parsing jobs the first level waits for.
    engine::GameObject::Create("LexigridData")->AddComponent<LexigridData>();
    if (!engine::FindObjectOfType<StandardModule::AudioManager>()) {
        auto* audio = engine::GameObject::Create("AudioManager")->AddComponent<StandardModule::AudioManager>();
        audio->LoadDefaultAudioFiles();
    }

    engine::Canvas* canvas = engine::Canvas::Create("game_canvas");
    RectTransform* root = canvas->GetComponent<RectTransform>();
    auto* screens = root->gameObject()->AddComponent<UIScreenController>();

    GameScreen game = GameScreenLayout::Build(root, GameScreenLayout::Data());
    screens->screens.emplace_back(game.screen);
    if (game.screen) game.screen->debugMode = DebugPanel::enabled;
    if (game.screen) game.screen->gameObject()->AddComponent<BannerRoom>();  // the screen leaves the banner its room

    // The controller, created after what it refers to.
    auto* controllerObject = engine::GameObject::Create("LexigridController");
    auto* controller = controllerObject->AddComponent<LexigridController>();
    controller->characterGrid = game.grid;
    controller->wordList = game.wordList;
    controller->themeNameDisplay = game.themeName;
    controller->ThemeControl = game.theme;
    if (game.screen) game.screen->controller = controller;
    if (game.topBar) game.topBar->controller = controller;
    controller->contentReady = [pending] {
        for (const auto& job : *pending)
            if (!job.IsCompleted()) return false;
        if (WordCollectionBigGroups::Loading()) return false;
        return !LexigridData::Exists() || LexigridData::Instance()->IsLoaded();
    };

    // Dialogs draw on their own canvas above the game screen.
    engine::Canvas* dialogCanvas = engine::Canvas::Create("dialog_canvas");
    dialogCanvas->SetSortingOrder(10);
    RectTransform* dialogRoot = dialogCanvas->GetComponent<RectTransform>();
    RectTransform* dialogLayer = RectTransform::Create("dialogs", dialogRoot);
    dialogLayer->Stretch();
    auto* dialogs = dialogLayer->gameObject()->AddComponent<DialogController>();
    dialogs->baseDialogs = DialogTemplates::Load();
    dialogs->gameController = controller;

    DebugPanel::Build();  // a debug run's panel, over everything
}

}  // namespace

// May be called repeatedly: an existing registration under kName is kept. This just stores Build;
// no object is created until the scene is loaded.
void MainScene::Register() {
    if (!engine::SceneManager::HasScene(kName)) engine::SceneManager::AddScene(kName, Build);
}

}  // namespace lexigrid
