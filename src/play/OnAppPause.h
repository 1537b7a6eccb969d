#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace lexigrid {

// Kept across scenes: what the return from the background must know. While the rating prompt was just
// opened, or the player comes back from a rewarded video, no app-resume advert is requested.
class OnAppPause : public engine::Component {
public:
    static inline bool ShowingRating = false;
    static inline bool ReturnFromAd = false;

    // Makes the one object (kept across scene loads) if there is none yet.
    static OnAppPause* Ensure();

protected:
    void OnApplicationPause(bool paused) override;

private:
    engine::Routine ResumeInterstitial();
};

}  // namespace lexigrid
