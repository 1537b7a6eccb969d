#pragma once
#include <string>

#include "engine/core/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/SingletonComponent.h"

namespace lexigrid {

class LexigridController;

// The bar above the grid: level title, found counter, progress bar and, in the timed game, the clock.
class TopBar : public StandardModule::SingletonComponent<TopBar> {
public:
    // The controller of the level shown (set by whoever assembles the screen).
    engine::ObjectRef<LexigridController> controller;
    engine::ObjectRef<engine::RectTransform> backButton, mainScreenContent, gameScreenContent;
    engine::ObjectRef<engine::Image> categoryIconImage;
    engine::ObjectRef<engine::Text> categoryNameText, wordsFoundText, timeLeftText;
    engine::ObjectRef<engine::Image> progressBarFill;
    float progressFillSpeed = 1;
    engine::ObjectRef<engine::RectTransform> progressBarFillRT;
    float targetFill = 0;
    engine::ObjectRef<engine::ParticleSystem> progressBarParticle;

    void UpdateGameUI();
    void OnSwitchingScreens(const std::string& fromScreenId, const std::string& toScreenId, bool overlay);
    void OnBackButtonClicked() {}

    // "m:ss" for a whole number of seconds.
    static std::string FormatClock(int32_t seconds);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int stateListener_ = 0, wordListener_ = 0;
};

}  // namespace lexigrid
