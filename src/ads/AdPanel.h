#pragma once
#include <functional>
#include <string>

#include "ads/AdUnitSettings.h"
#include "engine/base/Color.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Text.h"

namespace StandardModule {

enum class BannerAdPosition : int32_t { Top = 0, Bottom = 1, Center = 2 };

// One ad on the screen, an in-game panel on the ads' own canvas above the game: a full-screen
// interstitial or rewarded video that can be closed once its countdown has run out (the rewarded one has
// then been watched to the end), or a banner across the top or bottom. Game time stands still while a
// full-screen ad is up; the countdown runs on the clock.
class AdPanel : public engine::Component {
public:
    enum class Kind { Interstitial, Rewarded, Banner };
    struct Content {
        std::string title, text;
        engine::Color background, foreground, accent;
    };

    Kind kind = Kind::Interstitial;
    double remainingSeconds = 0;        // until the close button works (full-screen ads)
    std::function<void()> onClicked;    // the ad itself was tapped
    std::function<void()> onCompleted;  // a rewarded ad was watched to the end
    std::function<void()> onClosed;

    // The panel on the ads' canvas, or null when there is no scene to show it in.
    static AdPanel* Show(Kind kind, const Content& content, const AdUnitSettings& settings,
                         BannerAdPosition position = BannerAdPosition::Bottom);
    // The close button: does nothing while the countdown runs.
    void Close();
    bool CanClose() const { return remainingSeconds <= 0; }
    void SetVisible(bool visible);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void ShowCountdown();
    engine::ObjectRef<engine::Text> closeLabel;
    bool completed = false, closed = false;
    double timeScaleBefore = 1;
};

}  // namespace StandardModule
