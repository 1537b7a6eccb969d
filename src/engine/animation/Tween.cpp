/*
 * Animates a value on a component, or a number passed to a setter, by adding a Tween component to
 * the owner's object. The factory methods store the run, write its start value at once and leave
 * the rest to Update, which works out progress from unscaled time since the start. Apply turns
 * progress into a value, and Finish ends the run and removes the component. Looping runs go on
 * until stopped or until their target is gone.
 */
#include "engine/animation/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Debug.h"
#include "engine/base/Time.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
namespace {

const char* PropertyName(TweenProperty p) {
    switch (p) {
        case TweenProperty::Position:
            return "position";
        case TweenProperty::LocalPosition:
            return "local position";
        case TweenProperty::Scale:
            return "scale";
        case TweenProperty::Rotation:
            return "rotation";
        case TweenProperty::Colour:
            return "colour";
        case TweenProperty::GroupAlpha:
            return "group opacity";
        case TweenProperty::Size:
            return "size";
        case TweenProperty::Custom:
            return "value";
    }
    return "value";
}

// Bit i stands for element i of a TweenValue, as tested in Apply. Colour uses all four bits.
constexpr unsigned kX = 1, kY = 2, kZ = 4, kXYZ = 7, kXY = 3;

}  // namespace

// Cubic curves: at 0.5, EaseIn gives 0.125 and EaseOut gives 0.875. Progress outside 0 to 1 is
// clamped.
float Tween::Ease(TweenStyle style, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (style) {
        case TweenStyle::Linear:
            return t;
        case TweenStyle::EaseIn:
            return t * t * t;
        case TweenStyle::EaseOut: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
    }
    return t;
}

// Returns null, after logging, when the target has no object or cannot supply the property. The
// trial read happens before anything else is touched, so a refused call leaves running tweens
// alone.
Tween* Tween::Start(Component* target, TweenProperty property, TweenStyle style, TweenValue from, TweenValue to,
                    double durationMs, TweenLoop loop, FinishCallback onFinish, unsigned channels) {
    if (!target || !target->gameObject()) {
        Debug::LogError("[Tween] Nothing to animate.");
        return nullptr;
    }
    auto* access = dynamic_cast<TweenTarget*>(target);
    TweenValue probe;
    if (!access || !access->GetTweenValue(property, probe)) {
        Debug::LogError("[Tween] '" + target->gameObject()->name() + "' has no " + PropertyName(property) +
                        " to animate.");
        return nullptr;
    }
    GameObject* go = target->gameObject();
    // Ends running tweens that would write the same channels of the same property, without their
    // callbacks. PositionX (1) and PositionY (2) share no bit and run side by side, while Position
    // (7) replaces both.
    for (Tween* other : go->GetComponents<Tween>()) {
        if (other->playing_ && other->target_.get() == target && other->property_ == property &&
            (other->channels_ & channels) != 0)
            other->Finish(false);
    }
    Tween* tween = go->AddComponent<Tween>();
    tween->target_ = target;
    tween->access_ = access;
    tween->property_ = property;
    tween->style_ = style;
    tween->loop_ = loop;
    tween->from_ = from;
    tween->to_ = to;
    tween->channels_ = channels;
    tween->startNs_ = Time::unscaledTimeNanoseconds();
    tween->durationNs_ = std::max<int64_t>(0, Time::ToNanoseconds(durationMs / 1000.0));
    tween->onFinish_ = std::move(onFinish);
    // Has to follow the assignments above, since it reads them. It puts the start value in place
    // before the first Update.
    tween->Apply(0);
    FrameDemand::RequestFrame();  // a replaced tween's component may have had its Update this frame
    return tween;
}

Tween* Tween::Position(Component* t, TweenStyle s, TweenValue from, TweenValue to, double ms, bool local,
                       TweenLoop loop, FinishCallback cb) {
    return Start(t, local ? TweenProperty::LocalPosition : TweenProperty::Position, s, from, to, ms, loop,
                 std::move(cb), kXYZ);
}
Tween* Tween::PositionX(Component* t, TweenStyle s, float from, float to, double ms, bool local, TweenLoop loop,
                        FinishCallback cb) {
    return Start(t, local ? TweenProperty::LocalPosition : TweenProperty::Position, s, TweenValue(from), TweenValue(to),
                 ms, loop, std::move(cb), kX);
}
Tween* Tween::PositionY(Component* t, TweenStyle s, float from, float to, double ms, bool local, TweenLoop loop,
                        FinishCallback cb) {
    // The numbers go in the second element because Apply uses the same index for the channel bit
    // and the value.
    return Start(t, local ? TweenProperty::LocalPosition : TweenProperty::Position, s, TweenValue(0, from),
                 TweenValue(0, to), ms, loop, std::move(cb), kY);
}
Tween* Tween::Scale(Component* t, TweenStyle s, TweenValue from, TweenValue to, double ms, TweenLoop loop,
                    FinishCallback cb) {
    return Start(t, TweenProperty::Scale, s, from, to, ms, loop, std::move(cb), kXYZ);
}
Tween* Tween::Rotation(Component* t, TweenStyle s, float from, float to, double ms, TweenLoop loop, FinishCallback cb) {
    return Start(t, TweenProperty::Rotation, s, TweenValue(0, 0, from), TweenValue(0, 0, to), ms, loop, std::move(cb),
                 kZ);
}
Tween* Tween::Colour(Component* t, TweenStyle s, TweenValue from, TweenValue to, double ms, TweenLoop loop,
                     FinishCallback cb) {
    return Start(t, TweenProperty::Colour, s, from, to, ms, loop, std::move(cb), 0xF);
}
Tween* Tween::CanvasGroupAlpha(Component* t, TweenStyle s, float from, float to, double ms, TweenLoop loop,
                               FinishCallback cb) {
    return Start(t, TweenProperty::GroupAlpha, s, TweenValue(from), TweenValue(to), ms, loop, std::move(cb), kX);
}
Tween* Tween::Size(Component* t, TweenStyle s, TweenValue from, TweenValue to, double ms, TweenLoop loop,
                   FinishCallback cb) {
    return Start(t, TweenProperty::Size, s, from, to, ms, loop, std::move(cb), kXY);
}

// Unlike Start, this ends no earlier tween, so several value tweens can run on one owner. The
// setter is called with the start value before this returns.
Tween* Tween::Value(Component* owner, TweenStyle s, float from, float to, double ms, std::function<void(float)> set,
                    TweenLoop loop, FinishCallback cb) {
    if (!owner || !owner->gameObject() || !set) {
        Debug::LogError("[Tween] A value tween needs an owner and a setter.");
        return nullptr;
    }
    Tween* tween = owner->gameObject()->AddComponent<Tween>();
    tween->target_ = owner;
    tween->setter_ = std::move(set);
    tween->property_ = TweenProperty::Custom;
    tween->style_ = s;
    tween->loop_ = loop;
    tween->from_ = TweenValue(from);
    tween->to_ = TweenValue(to);
    tween->channels_ = kX;
    tween->startNs_ = Time::unscaledTimeNanoseconds();
    tween->durationNs_ = std::max<int64_t>(0, Time::ToNanoseconds(ms / 1000.0));
    tween->onFinish_ = std::move(cb);
    tween->Apply(0);
    FrameDemand::RequestFrame();  // a replaced tween's component may have had its Update this frame
    return tween;
}

void Tween::StopAll(GameObject* object) {
    if (!object) return;
    for (Tween* t : object->GetComponents<Tween>()) t->Finish(false);
}

// With complete, the end value is written and the callback runs; without it, the value stays where
// it is and no callback runs.
void Tween::Stop(bool complete) {
    if (!playing_) return;
    if (complete) Apply(1);
    Finish(complete);
}

// Takes raw progress and eases it here, so callers must not ease it first.
void Tween::Apply(float t) {
    const float e = Ease(style_, t);
    if (setter_) {
        setter_(t >= 1 ? to_[0] : from_[0] + (to_[0] - from_[0]) * e);
        return;
    }
    if (!access_ || !target_) return;
    TweenValue value;
    // Reads the current value first so that channels outside the mask are written back unchanged,
    // which lets tweens on different axes share a property.
    if (!access_->GetTweenValue(property_, value)) return;
    for (int i = 0; i < 4; ++i) {
        if (!(channels_ & (1u << i))) continue;
        // Exact end values: lerping would leave 0.99999 where the caller asked for 1.
        value[i] = t >= 1 ? to_[i] : t <= 0 ? from_[i] : from_[i] + (to_[i] - from_[i]) * e;
    }
    access_->SetTweenValue(property_, value);
}

// Clearing playing_ first makes any further call return at once, even one made from the callback,
// so a run is finished only once.
void Tween::Finish(bool callback) {
    if (!playing_) return;
    playing_ = false;
    Destroy(this);
    if (callback && onFinish_) {
        // The local copy keeps the callable alive during its own call, even if that call releases
        // onFinish_.
        FinishCallback run = onFinish_;
        run(gameObject());
    }
}

void Tween::Update() {
    if (!playing_) return;
    // With the target gone there is nothing to write, so the tween ends without its callback.
    if (!target_) {
        Finish(false);
        return;
    }
    const int64_t elapsed = Time::unscaledTimeNanoseconds() - startNs_;
    // Frames while it moves; and, when nothing is drawn, one at the end of the run or cycle for the callback.
    FrameDemand::RequestRedraw();
    // Rounds up to the next cycle boundary: 250 ms into a 100 ms cycle asks for a frame 300 ms
    // after the start.
    if (durationNs_ > 0)
        FrameDemand::RequestFrameAt(static_cast<double>(startNs_ + (elapsed / durationNs_ + 1) * durationNs_) / 1e9);
    // A zero duration finishes on the first Update even for a looping tween, which also keeps the
    // divisions below from dividing by zero.
    if (durationNs_ <= 0 || (loop_ == TweenLoop::None && elapsed >= durationNs_)) {
        Apply(1);
        Finish(true);
        return;
    }
    if (loop_ == TweenLoop::None) {
        Apply(static_cast<float>(static_cast<double>(elapsed) / durationNs_));
        return;
    }
    const int64_t cycle = elapsed / durationNs_;
    const float phase = static_cast<float>(static_cast<double>(elapsed % durationNs_) / durationNs_);
    // Odd cycles run from end to start: with 100 ms cycles, 130 ms is cycle 1 at phase 0.3 and is
    // applied as 0.7.
    const bool backwards = loop_ == TweenLoop::Reverse && (cycle % 2 == 1);
    Apply(backwards ? 1 - phase : phase);
    // The callback runs after the value is written, once for each Update that finds a new cycle. A
    // long frame that skips several cycles gives one call.
    if (cycle > cyclesDone_) {
        cyclesDone_ = cycle;
        if (onFinish_) {
            FinishCallback run = onFinish_;
            run(gameObject());
        }
    }
}

}  // namespace engine
