#include "play/OnAppPause.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace lexigrid {

OnAppPause* OnAppPause::Ensure() {
    if (auto* existing = engine::FindObjectOfType<OnAppPause>()) return existing;
    engine::GameObject* o = engine::GameObject::Create("OnAppPause");
    engine::DontDestroyOnLoad(o);
    return o->AddComponent<OnAppPause>();
}

void OnAppPause::OnApplicationPause(bool paused) {
    if (paused) return;
    // Back from the background: the return from a rewarded video is not an app resume.
    ReturnFromAd = false;
}

}  // namespace lexigrid
