#include "framework/PreemptANRs.h"

#include "engine/base/Debug.h"
#include "engine/core/FrameLoop.h"
#include "framework/AndroidANRInfo.h"
#include "framework/NativeSupervisor.h"
#include "services/CrashReportLog.h"

namespace StandardModule {

void PreemptANRs::Awake() {
    NativeSupervisor::Call("create");
    NativeSupervisor::Call("start");
    // The heartbeat is the end of each frame: any part of a frame that hangs keeps it from coming.
    frameHook_ =
        engine::FrameLoop::AddPerFrameHook(engine::FramePhase::EndOfFrame, [] { NativeSupervisor::FrameFinished(); });
    idleListener_ = engine::FrameLoop::idleChanged().AddListener([](bool idle) { NativeSupervisor::SetIdle(idle); });
}

void PreemptANRs::Update() {
    std::string report = NativeSupervisor::Call("getReport");
    if (report.empty()) return;
    engine::Debug::LogError("ANR reported");
    CrashReportLog::Error("ANR found: " + AndroidANRInfo::Instance()->GetReport());
    NativeSupervisor::Call("reportSent");
}

void PreemptANRs::OnApplicationPause(bool paused) { NativeSupervisor::SetPaused(paused); }

void PreemptANRs::OnDestroy() {
    engine::FrameLoop::RemovePerFrameHook(frameHook_);
    engine::FrameLoop::idleChanged().RemoveListener(idleListener_);
    // Nobody collects reports any more.
    NativeSupervisor::Call("stop");
}

}  // namespace StandardModule
