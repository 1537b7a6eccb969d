/*
 * Keeps the bar in step with the level by two routes. The controller's events lead to
 * UpdateGameUI, which rewrites the labels and sets targetFill; Update then draws the clock and
 * eases the bar towards that target frame by frame. The controller has to be set before Start,
 * because the listeners are added there and nowhere else; OnDestroy removes them by the ids Start
 * kept.
 */
#include "play/TopBar.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Time.h"
#include "play/LexigridController.h"
#include "play/Prefs.h"

namespace lexigrid {

std::string TopBar::FormatClock(int32_t s) {
    // Floor division, so a slightly negative remainder reads 0:00 after the ceiling made it 0.
    int32_t minutes = static_cast<int32_t>(std::floor(s / 60.0));
    // Rounding the minutes down keeps the rest within 0 to 59: 65 gives 1 and 5, padded to "1:05".
    int32_t rest = s - minutes * 60;
    return std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

void TopBar::Start() {
    if (LexigridController* c = controller.get()) {
        stateListener_ = c->OnBoardStateChanged.AddListener([this] { UpdateGameUI(); });
        wordListener_ = c->OnWordFound.AddListener([this] { UpdateGameUI(); });
    }
    // Catches up with a board state reached before the listeners were added.
    UpdateGameUI();
    if (auto* fill = progressBarFill.get()) progressBarFillRT = fill->rectTransform();
}

void TopBar::OnDestroy() {
    if (LexigridController* c = controller.get()) {
        c->OnBoardStateChanged.RemoveListener(stateListener_);
        c->OnWordFound.RemoveListener(wordListener_);
    }
}

void TopBar::UpdateGameUI() {
    LexigridController* c = controller.get();
    if (!c) return;
    // Once there is a board, the counter below replaces this text.
    if (auto* t = wordsFoundText.get())
        t->SetText(c->level.ActiveBoardState == BoardState::Generating ? "Loading Board" : "");
    // A level started straight on a themed level (no category level played before) has no category, and
    // its title would keep the layout's placeholder.
    if (c->level.ActiveCategory || c->level.ActiveMode)
        if (auto* t = categoryNameText.get())
            t->SetText(c->isCurrentLevelDailyChallenge() ? "Daily Challenge"
                                                         : "Level " + std::to_string(Prefs::unlockedLevel() + 1));
    if (c->level.ActiveBoard) {
        size_t words = c->level.ActiveBoard->usedWords.size(), found = c->level.FoundWords.size();
        if (auto* t = wordsFoundText.get()) t->SetText("Found: " + std::to_string(found) + "/" + std::to_string(words));
        // Found 3 of 12 gives 0.25; a board without words gives 0 instead of a division by zero.
        targetFill = words ? static_cast<float>(found) / static_cast<float>(words) : 0;
    }
    if (auto* t = timeLeftText.get()) t->gameObject()->SetActive(c->IsTimedMode());
}

void TopBar::Update() {
    LexigridController* c = controller.get();
    if (c && c->IsTimedMode())
        if (auto* t = timeLeftText.get()) t->SetText(FormatClock(c->TimeLeftInSeconds()));
    engine::Image* fill = progressBarFill.get();
    engine::ParticleSystem* particles = progressBarParticle.get();
    if (fill && fill->fillAmount() != targetFill) {
        float f = fill->fillAmount();
        // The share of the remaining distance covered in this frame. At speed 1, a 0.1 s frame
        // takes a fill of 0.2 with target 0.6 to 0.24. The upper limit of 1 makes a long frame
        // land on the target, not beyond it.
        float step = std::min(1.0f, std::max(0.0f, static_cast<float>(engine::Time::deltaTime()) * progressFillSpeed));
        fill->SetFillAmount(f + (targetFill - f) * step);
        // Particles run only while the bar is growing; a shrinking or nearly finished bar falls
        // through to the pause below.
        if (particles && targetFill - fill->fillAmount() > 0.001f) {
            if (!particles->isEmitting()) particles->Play();
            float w = progressBarFillRT ? progressBarFillRT->rect().width : 0;
            auto* rt = particles->rectTransform();
            // Puts the particles at the bar's leading edge, counted from its middle: width 400 and
            // fill 0.25 give 100 - 200 = -100.
            rt->SetAnchoredPosition({fill->fillAmount() * w - w * 0.5f, rt->anchoredPosition().y});
            return;
        }
    }
    if (particles && !particles->isPaused()) particles->Pause();
}

void TopBar::OnSwitchingScreens(const std::string&, const std::string&, bool) {
    for (auto* content : {mainScreenContent.get(), gameScreenContent.get()})
        if (content) content->gameObject()->SetActive(true);
    if (auto* b = backButton.get()) b->SetAnchoredPosition({-150, 0});
    if (auto* m = mainScreenContent.get()) m->SetAnchoredPosition({0, 0});
    if (auto* g = gameScreenContent.get()) g->SetAnchoredPosition({1200, 0});
}

}  // namespace lexigrid
