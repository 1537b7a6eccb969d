#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// What an animation track moves.
enum class AnimatedProperty {
    AnchoredPositionX,
    AnchoredPositionY,
    Scale,
    ScaleX,
    ScaleY,
    Rotation,
    SizeX,
    SizeY,
    GroupAlpha,    // the CanvasGroup of the target
    GraphicAlpha,  // the colour opacity of the target's graphic
};

enum class AnimationEase { Linear, EaseIn, EaseOut, EaseInOut };
float ApplyEase(AnimationEase ease, float t);

// One value moving from `from` to `to` between `start` and `start + duration` seconds of a clip, on the
// animator's object or on a descendant named by a '/'-separated path of child names.
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::Scale;
    float from = 0, to = 1;
    float start = 0, duration = 0.25f;
    AnimationEase ease = AnimationEase::Linear;
};

struct AnimationClip {
    std::string name;
    std::vector<AnimationTrack> tracks;
    bool loop = false;
    float length() const;
};

struct AnimatorCondition {
    enum class Mode { Trigger, If, IfNot };
    std::string parameter;
    Mode mode = Mode::Trigger;
};

// From a state ("" = any state) to another when every condition holds and, with an exit time, once the
// state has played that fraction of its clip. A transition without conditions needs an exit time.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // none: the state holds the values as they are
    float speed = 1;
};

// The state machine an animator runs: states, transitions, bool parameters with defaults.
struct AnimatorController {
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state
    std::map<std::string, bool> bools;
    std::set<std::string> triggers;  // names accepted by SetTrigger

    // From JSON: {"defaultState": s, "bools": {name: bool}, "states": [{"name": s, "speed": x, "clip":
    // {"loop": b, "tracks": [{"path", "property", "from", "to", "start", "duration", "ease"}]}}],
    // "transitions": [{"from", "to", "conditions": [{"parameter", "mode": "Trigger|If|IfNot"}],
    // "hasExitTime", "exitTime"}]}. Malformed parts are logged and left out; null when nothing usable.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& document, const std::string& name);
    // A controller by name from assets/data/animators.json.
    static std::shared_ptr<const AnimatorController> Load(const std::string& name);
};

// Plays an AnimatorController on its object: triggers and bool parameters switch states, each state plays
// its clip. Runs on unscaled time when asked (menus that animate while the game is paused).
class Animator : public Component {
public:
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    const std::string& currentStateName() const { return state_; }
    bool IsInState(const std::string& name) const { return state_ == name; }
    // Time in the current state as a fraction of its clip (past 1 once a one-shot clip has ended).
    float normalizedTime() const;
    // Length of a clip by state name (0 if none): what a caller waits before the state is done.
    float StateLength(const std::string& name) const;

    bool useUnscaledTime = false;

    // Advance by `seconds` (Update does this with the frame time).
    void Step(float seconds);

protected:
    void Awake() override;
    void Update() override;

private:
    const AnimatorState* FindState(const std::string& name) const;
    bool TryTransitions();
    void Enter(const std::string& name);
    void Apply();

    std::shared_ptr<const AnimatorController> controller_;
    std::map<std::string, bool> bools_;
    std::set<std::string> pendingTriggers_;
    std::string state_;
    float time_ = 0;
};

}  // namespace engine
