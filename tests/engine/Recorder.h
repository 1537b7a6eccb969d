/*
 * Turns each lifecycle hook into a journal line through Note, which then runs the action a test
 * has set for that hook, if there is one. Tests compare the journal to check the order of hooks
 * across objects and frames.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace enginetest {

// Appends "<object>.<hook>" to a shared journal for every lifecycle hook; optional per-hook actions.
class Recorder : public engine::Component {
public:
    explicit Recorder(std::vector<std::string>* journal) : journal_(journal) {}
    std::function<void()> onUpdate, onStart, onAwake, onDestroy;

protected:
    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", nullptr); }
    void Start() override { Note("Start", onStart); }
    void Update() override { Note("Update", onUpdate); }
    void LateUpdate() override { Note("LateUpdate", nullptr); }
    void OnDisable() override { Note("OnDisable", nullptr); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume", nullptr); }
    void OnApplicationQuit() override { Note("Quit", nullptr); }

private:
    // The line is written before the action runs, so whatever the action journals comes after its
    // own hook.
    void Note(const char* hook, const std::function<void()>& action) {
        journal_->push_back(gameObject()->name() + "." + hook);
        if (!action) return;
        // Without the copy, an action that sets onUpdate to nullptr would destroy the closure it
        // is still running in.
        auto run = action;  // the action may replace itself
        run();
    }
    // Not owned. It must outlive the component, because OnDisable and OnDestroy still write to it.
    std::vector<std::string>* journal_;
};

}  // namespace enginetest
