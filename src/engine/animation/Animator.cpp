/*
 * Builds state machines from JSON and plays them by writing interpolated values onto an object and
 * its descendants. Controllers are parsed once per name and shared as constants, so each animator
 * keeps its own bools, pending triggers, current state and clock. A frame runs through Step: the
 * clock advances, the current clip is applied, and only then are transitions tried. A controller
 * has to be set first, since that is what enters a state and lets Step do anything. Frames are
 * requested when parameters change and while a clip is still moving.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float ApplyEase(AnimationEase ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case AnimationEase::EaseIn:
            return t * t;
        case AnimationEase::EaseOut:
            return 1 - (1 - t) * (1 - t);
        case AnimationEase::EaseInOut:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case AnimationEase::Linear:
            break;
    }
    return t;
}

// The latest end of the tracks, not their sum: one running 0 to 0.25 s and one starting at 0.5 s
// for 0.25 s give 0.75. A clip without tracks has length 0.
float AnimationClip::length() const {
    float l = 0;
    for (const auto& t : tracks) l = std::max(l, t.start + t.duration);
    return l;
}

namespace {

// Leaves p untouched and returns false for an unknown name, which lets FromJson drop that track
// alone.
bool ParseProperty(const std::string& s, AnimatedProperty& p) {
    static const std::pair<const char*, AnimatedProperty> kNames[] = {
        {"AnchoredPositionX", AnimatedProperty::AnchoredPositionX},
        {"AnchoredPositionY", AnimatedProperty::AnchoredPositionY},
        {"Scale", AnimatedProperty::Scale},
        {"ScaleX", AnimatedProperty::ScaleX},
        {"ScaleY", AnimatedProperty::ScaleY},
        {"Rotation", AnimatedProperty::Rotation},
        {"SizeX", AnimatedProperty::SizeX},
        {"SizeY", AnimatedProperty::SizeY},
        {"GroupAlpha", AnimatedProperty::GroupAlpha},
        {"GraphicAlpha", AnimatedProperty::GraphicAlpha}};
    for (const auto& [name, value] : kNames)
        if (s == name) {
            p = value;
            return true;
        }
    return false;
}

// Any unrecognised name, including a misspelt one, falls back to Linear without a log entry.
AnimationEase ParseEase(const std::string& s) {
    if (s == "EaseIn") return AnimationEase::EaseIn;
    if (s == "EaseOut") return AnimationEase::EaseOut;
    if (s == "EaseInOut") return AnimationEase::EaseInOut;
    return AnimationEase::Linear;
}

}  // namespace

// Each state and each transition is parsed in its own try block, so a malformed one is dropped and
// the rest survive. A JSON error inside a track or condition reaches that same catch and drops the
// whole state or transition around it.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& doc, const std::string& name) {
    if (!doc.is_object() || !doc.contains("states") || !doc["states"].is_array()) {
        Debug::LogError("[Animator] Controller " + name + " has no states");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    auto warn = [&](const std::string& what, const std::exception& e) {
        Debug::LogWarning("[Animator] Controller " + name + ": skipping " + what + ": " + e.what());
    };
    for (const auto& s : doc["states"]) {
        try {
            AnimatorState state;
            state.name = s.at("name").get<std::string>();
            state.speed = s.value("speed", 1.0f);
            if (s.contains("clip")) {
                auto clip = std::make_shared<AnimationClip>();
                const auto& cj = s["clip"];
                clip->name = state.name;
                clip->loop = cj.value("loop", false);
                for (const auto& t : cj.value("tracks", nlohmann::json::array())) {
                    AnimationTrack track;
                    if (!ParseProperty(t.at("property").get<std::string>(), track.property)) {
                        Debug::LogWarning("[Animator] Controller " + name + ": unknown property " +
                                          t["property"].dump());
                        continue;
                    }
                    track.path = t.value("path", "");
                    track.from = t.value("from", 0.0f);
                    track.to = t.value("to", 1.0f);
                    // Negative times are raised to 0, so a track never starts before its clip and
                    // length() cannot be negative.
                    track.start = std::max(0.0f, t.value("start", 0.0f));
                    track.duration = std::max(0.0f, t.value("duration", 0.25f));
                    track.ease = ParseEase(t.value("ease", "Linear"));
                    clip->tracks.push_back(track);
                }
                state.clip = clip;
            }
            c->states.push_back(std::move(state));
        } catch (const nlohmann::json::exception& e) {
            warn("a state", e);
        }
    }
    if (c->states.empty()) {
        Debug::LogError("[Animator] Controller " + name + " has no usable state");
        return nullptr;
    }
    for (const auto& t : doc.value("transitions", nlohmann::json::array())) {
        try {
            AnimatorTransition tr;
            tr.from = t.value("from", "");
            tr.to = t.at("to").get<std::string>();
            tr.hasExitTime = t.value("hasExitTime", false);
            tr.exitTime = t.value("exitTime", 1.0f);
            for (const auto& cond : t.value("conditions", nlohmann::json::array())) {
                AnimatorCondition ac;
                ac.parameter = cond.at("parameter").get<std::string>();
                std::string mode = cond.value("mode", "Trigger");
                // Any mode other than If and IfNot, or none at all, becomes Trigger.
                ac.mode = mode == "If"      ? AnimatorCondition::Mode::If
                          : mode == "IfNot" ? AnimatorCondition::Mode::IfNot
                                            : AnimatorCondition::Mode::Trigger;
                if (ac.mode == AnimatorCondition::Mode::Trigger) c->triggers.insert(ac.parameter);
                tr.conditions.push_back(ac);
            }
            c->transitions.push_back(std::move(tr));
        } catch (const nlohmann::json::exception& e) {
            warn("a transition", e);
        }
    }
    // An error here still returns the controller. Bools copied before a value that is not a
    // boolean stay, and the remaining ones are left out, so GetBool answers false for them.
    try {
        c->defaultState = doc.value("defaultState", "");
        const nlohmann::json bools = doc.value("bools", nlohmann::json::object());  // kept alive for the loop
        for (const auto& [key, value] : bools.items()) c->bools[key] = value.get<bool>();
    } catch (const nlohmann::json::exception& e) {
        warn("the defaults", e);
    }
    return c;
}

// Failures are cached as null too, so an unknown name is logged once and later calls return null
// without reading the file again. Changes to the file on disk do not reach names already asked
// for.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const AnimatorController>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto path = Application::assetsPath() / "data" / "animators.json";
    auto doc = JsonFile::ReadObject(path, "Animator");
    std::shared_ptr<const AnimatorController> c;
    if (!doc || !doc->contains(name)) Debug::LogError("[Animator] No controller " + name + " in " + path.string());
    else c = FromJson((*doc)[name], name);
    cache[name] = c;
    return c;
}

// Restarts the machine from scratch: bools return to the controller's defaults and pending
// triggers are dropped. The state is cleared before Enter, so if the default state does not exist
// it stays empty and Step does nothing.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    bools_ = controller_ ? controller_->bools : std::map<std::string, bool>{};
    pendingTriggers_.clear();
    state_.clear();
    if (controller_ && !controller_->states.empty())
        Enter(controller_->defaultState.empty() ? controller_->states.front().name : controller_->defaultState);
}

// Enters the default state only if none is active, so a state already reached is not restarted.
void Animator::Awake() {
    if (controller_ && state_.empty()) SetController(controller_);
}

// The trigger stays pending until a transition uses it, ResetTrigger removes it or a new
// controller is set. Setting it twice before then counts once.
void Animator::SetTrigger(const std::string& name) {
    pendingTriggers_.insert(name);
    FrameDemand::RequestFrame();  // taken by the next Update
}
void Animator::ResetTrigger(const std::string& name) { pendingTriggers_.erase(name); }
void Animator::SetBool(const std::string& name, bool value) {
    bools_[name] = value;
    FrameDemand::RequestFrame();
}
bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// The first of several states with the same name wins. The pointer refers into the controller's
// own list, so it is valid only while that controller is alive.
const AnimatorState* Animator::FindState(const std::string& name) const {
    if (!controller_) return nullptr;
    for (const auto& s : controller_->states)
        if (s.name == name) return &s;
    return nullptr;
}

// A state without a clip, or with one of zero length, counts as fully played, so an exit time of 1
// passes at once. Looping clips are wrapped by Step and do not go past 1.
float Animator::normalizedTime() const {
    const AnimatorState* s = FindState(state_);
    float length = s && s->clip ? s->clip->length() : 0;
    return length > 0 ? time_ / length : 1.0f;
}

float Animator::StateLength(const std::string& name) const {
    const AnimatorState* s = FindState(name);
    return s && s->clip ? s->clip->length() : 0;
}

// An unknown name is logged and leaves the current state running. Otherwise the clip is applied at
// time 0 straight away, so the new state's starting values are in place without waiting for the
// next Step.
void Animator::Enter(const std::string& name) {
    if (!FindState(name)) {
        Debug::LogError("[Animator] No state named " + name);
        return;
    }
    state_ = name;
    time_ = 0;
    Apply();
}

// Takes the first transition that qualifies, so their order in the controller is their priority
// within each pass. Returns true after at most one switch; Step calls it again to follow chains.
bool Animator::TryTransitions() {
    if (!controller_) return false;
    // Transitions out of the current state come before those from any state.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : controller_->transitions) {
            // Pass 0 wants an exact match with the current state, pass 1 wants an empty from.
            if (pass == 0 ? t.from != state_ : !t.from.empty()) continue;
            // Without this, an any-state transition with only an exit time would keep restarting
            // the state it leads to.
            if (pass == 1 && t.to == state_ && t.conditions.empty()) continue;
            if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
            if (!t.hasExitTime && t.conditions.empty()) continue;
            bool ok = true;
            for (const auto& c : t.conditions) {
                if (c.mode == AnimatorCondition::Mode::Trigger) ok = ok && pendingTriggers_.count(c.parameter);
                else if (c.mode == AnimatorCondition::Mode::If) ok = ok && GetBool(c.parameter);
                else ok = ok && !GetBool(c.parameter);
            }
            if (!ok) continue;
            // Triggers are used up only once the whole transition has passed. One that is paired
            // with a bool that is still false remains pending for a later frame.
            for (const auto& c : t.conditions)
                if (c.mode == AnimatorCondition::Mode::Trigger) pendingTriggers_.erase(c.parameter);
            Enter(t.to);
            return true;
        }
    }
    return false;
}

void Animator::Step(float seconds) {
    if (!controller_ || state_.empty()) return;
    const AnimatorState* s = FindState(state_);
    time_ += seconds * (s ? s->speed : 1);
    // Whole cycles are subtracted, so the overshoot is kept: 2.3 s into a 1 s clip becomes 0.3. A
    // time exactly equal to the length is not wrapped and shows the end values. The check for a
    // positive length keeps the loop from running forever.
    if (s && s->clip && s->clip->loop && s->clip->length() > 0)
        while (time_ > s->clip->length()) time_ -= s->clip->length();
    // Applied before transitions are tried, so a clip that ends within this step writes its final
    // values even if the state is left right away.
    Apply();
    // A few chained transitions per frame at most, so a loop of exit-time transitions cannot hang.
    for (int i = 0; i < 4 && TryTransitions(); ++i) {}
    // Looked up again because a transition may have changed the state. A one-shot clip that has
    // ended asks for no more redraws.
    const AnimatorState* now = FindState(state_);
    if (now && now->clip && (now->clip->loop || time_ < now->clip->length())) FrameDemand::RequestRedraw();
}

void Animator::Update() { Step(static_cast<float>(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime())); }

// Picks one track for each pair of path and property, then writes its eased value. With tracks on
// one value at 0 to 0.2 s and 0.5 to 0.7 s, time 0.3 skips the second and holds the end value of
// the first; from 0.5 on the second decides.
void Animator::Apply() {
    const AnimatorState* s = FindState(state_);
    if (!s || !s->clip || !gameObject()) return;
    // Tracks of one value act as keyframes: the latest one that has started decides (the first one holds
    // its start value before that).
    std::vector<const AnimationTrack*> order;
    for (const AnimationTrack& track : s->clip->tracks) order.push_back(&track);
    // Latest start first, so the first eligible track met below is the one that counts. Stable
    // sorting lets the one listed first win when starts are equal.
    std::stable_sort(order.begin(), order.end(),
                     [](const AnimationTrack* x, const AnimationTrack* y) { return x->start > y->start; });
    std::set<std::pair<std::string, AnimatedProperty>> decided;
    for (const AnimationTrack* trackPtr : order) {
        const AnimationTrack& track = *trackPtr;
        auto key = std::make_pair(track.path, track.property);
        if (decided.count(key)) continue;
        // Stays true when no other track of the same value starts earlier; only such a track may
        // write before its own start.
        bool isFirst = true;
        for (const AnimationTrack& other : s->clip->tracks)
            if (&other != trackPtr && other.path == track.path && other.property == track.property &&
                other.start < track.start)
                isFirst = false;
        if (time_ < track.start && !isFirst) continue;
        decided.insert(key);
        GameObject* target = gameObject();
        // Walks down one child name at a time and takes the first child that matches. A name that
        // is not found ends the walk with a null target, and the track is skipped without a log
        // entry.
        if (!track.path.empty()) {
            std::stringstream parts(track.path);
            std::string part;
            while (target && std::getline(parts, part, '/')) {
                GameObject* next = nullptr;
                for (GameObject* c : target->children())
                    if (c->name() == part) {
                        next = c;
                        break;
                    }
                target = next;
            }
        }
        if (!target) continue;
        // May fall below 0 or above 1; ApplyEase clamps it to the start or end value. A zero
        // duration avoids the division and jumps straight to the end value once the start time is
        // reached.
        float t = track.duration > 0 ? (time_ - track.start) / track.duration : (time_ >= track.start ? 1.0f : 0.0f);
        float v = track.from + (track.to - track.from) * ApplyEase(track.ease, t);
        RectTransform* rt = target->GetComponent<RectTransform>();
        switch (track.property) {
            case AnimatedProperty::AnchoredPositionX:
                // The other axis is read back and kept, so separate X and Y tracks can move the
                // same object together.
                if (rt) rt->SetAnchoredPosition({v, rt->anchoredPosition().y});
                break;
            case AnimatedProperty::AnchoredPositionY:
                if (rt) rt->SetAnchoredPosition({rt->anchoredPosition().x, v});
                break;
            case AnimatedProperty::Scale:
                if (rt) rt->SetLocalScale({v, v, rt->localScale().z});
                break;
            case AnimatedProperty::ScaleX:
                if (rt) rt->SetLocalScale({v, rt->localScale().y, rt->localScale().z});
                break;
            case AnimatedProperty::ScaleY:
                if (rt) rt->SetLocalScale({rt->localScale().x, v, rt->localScale().z});
                break;
            case AnimatedProperty::Rotation:
                if (rt) rt->SetRotation(v);
                break;
            case AnimatedProperty::SizeX:
                if (rt) rt->SetSizeDelta({v, rt->sizeDelta().y});
                break;
            case AnimatedProperty::SizeY:
                if (rt) rt->SetSizeDelta({rt->sizeDelta().x, v});
                break;
            case AnimatedProperty::GroupAlpha:
                if (auto* g = target->GetComponent<CanvasGroup>()) g->SetAlpha(v);
                break;
            case AnimatedProperty::GraphicAlpha:
                if (auto* g = target->GetComponent<Graphic>()) g->SetColor(g->color().WithAlpha(v));
                break;
        }
    }
}

}  // namespace engine
