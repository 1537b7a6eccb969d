#pragma once
#include "engine/core/Component.h"

namespace StandardModule {

// Starts the main-thread watchdog (NativeSupervisor) and, every frame, sends a not-responding report
// it holds to the crash reporter together with the app's trail (AndroidANRInfo).
class PreemptANRs : public engine::Component {
protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    int frameHook_ = 0;
    int idleListener_ = 0;
};

}  // namespace StandardModule
