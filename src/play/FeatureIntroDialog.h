#pragma once
#include <string>

#include "engine/core/ObjectRef.h"
#include "play/Dialog.h"

namespace engine {
class Animator;
}

namespace lexigrid {

// A one-time introduction of a game feature; "Got It" remembers in the protected store that it was seen.
class FeatureIntroDialog : public Dialog {
public:
    engine::ObjectRef<engine::Animator> titleAnim;

    void GotIt();
    void Bind(DialogParts& parts) override;

protected:
    explicit FeatureIntroDialog(std::string key) : key_(std::move(key)) {}
    void Start() override;

private:
    std::string key_;
};

class TimedModeIntroDialog : public FeatureIntroDialog {
public:
    static constexpr const char* KEY_TIMED_MODE_INTRO_SHOWN = "timed_mode_intro_shown";
    TimedModeIntroDialog() : FeatureIntroDialog(KEY_TIMED_MODE_INTRO_SHOWN) {}
};

class DarkModeIntroDialog : public FeatureIntroDialog {
public:
    static constexpr const char* KEY_DARK_MODE_INTRO_SHOWN = "dark_mode_intro_shown";
    DarkModeIntroDialog() : FeatureIntroDialog(KEY_DARK_MODE_INTRO_SHOWN) { enableEscape = true; }
};

}  // namespace lexigrid
