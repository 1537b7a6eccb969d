#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/TweenTarget.h"

namespace engine {

enum class TweenStyle { Linear = 0, EaseIn = 1, EaseOut = 2 };
enum class TweenLoop { None = 0, Reset = 1, Reverse = 2 };

// Animates one property of a component (a TweenTarget) from one value to another over a duration in
// milliseconds of wall-clock time (unaffected by timeScale). The Tween is a component added to the
// target's object; it sets `from` at once and `to` exactly at the end.
//  - None: runs once, then calls the finish callback with the animated object and removes itself.
//  - Reset: starts over from `from` after each cycle; Reverse: runs back and forth. Looping tweens run
//    until stopped or destroyed, and call the finish callback at the end of every cycle.
// A new tween of the same property and channels on the same target replaces the running one (without
// its callback). A target without the property logs an error and no tween is made (null).
class Tween : public Component {
public:
    using FinishCallback = std::function<void(GameObject*)>;

    static Tween* Start(Component* target, TweenProperty property, TweenStyle style, TweenValue from, TweenValue to,
                        double durationMs, TweenLoop loop = TweenLoop::None, FinishCallback onFinish = {},
                        unsigned channels = 0xF);

    static Tween* Position(Component* transform, TweenStyle style, TweenValue from, TweenValue to, double durationMs,
                           bool local = true, TweenLoop loop = TweenLoop::None, FinishCallback onFinish = {});
    static Tween* PositionX(Component* transform, TweenStyle style, float from, float to, double durationMs,
                            bool local = true, TweenLoop loop = TweenLoop::None, FinishCallback onFinish = {});
    static Tween* PositionY(Component* transform, TweenStyle style, float from, float to, double durationMs,
                            bool local = true, TweenLoop loop = TweenLoop::None, FinishCallback onFinish = {});
    static Tween* Scale(Component* transform, TweenStyle style, TweenValue from, TweenValue to, double durationMs,
                        TweenLoop loop = TweenLoop::None, FinishCallback onFinish = {});
    // Rotation about the axis facing the viewer, in degrees.
    static Tween* Rotation(Component* transform, TweenStyle style, float fromDegrees, float toDegrees,
                           double durationMs, TweenLoop loop = TweenLoop::None, FinishCallback onFinish = {});
    static Tween* Colour(Component* graphic, TweenStyle style, TweenValue from, TweenValue to, double durationMs,
                         TweenLoop loop = TweenLoop::None, FinishCallback onFinish = {});
    static Tween* CanvasGroupAlpha(Component* group, TweenStyle style, float from, float to, double durationMs,
                                   TweenLoop loop = TweenLoop::None, FinishCallback onFinish = {});
    static Tween* Size(Component* rect, TweenStyle style, TweenValue from, TweenValue to, double durationMs,
                       TweenLoop loop = TweenLoop::None, FinishCallback onFinish = {});
    // Any value, through a setter; runs on `owner`'s object.
    static Tween* Value(Component* owner, TweenStyle style, float from, float to, double durationMs,
                        std::function<void(float)> set, TweenLoop loop = TweenLoop::None, FinishCallback onFinish = {});

    // Every tween on the object (not its children); no callbacks.
    static void StopAll(GameObject* object);

    // Ends the tween now; with `complete` it first jumps to the end value and calls the callback.
    void Stop(bool complete = false);
    bool isPlaying() const { return playing_; }
    TweenLoop loop() const { return loop_; }
    TweenProperty property() const { return property_; }
    Component* target() const { return target_.get(); }

    static float Ease(TweenStyle style, float t);

protected:
    void Update() override;

private:
    void Apply(float t);
    void Finish(bool callback);

    ObjectRef<Component> target_;
    TweenTarget* access_ = nullptr;  // the target seen as a TweenTarget; valid while target_ is
    std::function<void(float)> setter_;
    TweenProperty property_ = TweenProperty::Custom;
    TweenStyle style_ = TweenStyle::Linear;
    TweenLoop loop_ = TweenLoop::None;
    TweenValue from_, to_;
    unsigned channels_ = 0xF;
    int64_t startNs_ = 0;
    int64_t durationNs_ = 0;
    int64_t cyclesDone_ = 0;
    FinishCallback onFinish_;
    bool playing_ = true;
};

}  // namespace engine
