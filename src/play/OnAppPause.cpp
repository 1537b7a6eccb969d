#include "play/OnAppPause.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "play/PlayAds.h"

namespace lexigrid {

OnAppPause* OnAppPause::Ensure() {
    if (auto* existing = engine::FindObjectOfType<OnAppPause>()) return existing;
    engine::GameObject* o = engine::GameObject::Create("OnAppPause");
    engine::DontDestroyOnLoad(o);
    return o->AddComponent<OnAppPause>();
}

void OnAppPause::OnApplicationPause(bool paused) {
    if (paused) return;
    // Back from the background: the return from a rewarded video is not an app resume, and a player just
    // sent to rate the game gets no advert on the way back.
    if (!ShowingRating && !ReturnFromAd) StartRoutine(ResumeInterstitial());
    ReturnFromAd = false;
}

engine::Routine OnAppPause::ResumeInterstitial() {
    co_await engine::WaitForSecondsRealtime{0.5f};
    if (GameAdManager* ads = PlayAdManager()) ads->showLoadedInterstitialsOnAppPause(0);
}

}  // namespace lexigrid
