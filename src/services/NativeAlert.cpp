/*
 * Shows an alert by logging its text and opening a PromptPanel whose single choice carries the
 * caller's handler; Instance and SetInstance only pass through to the ServiceInstance slot.
 */
#include "services/NativeAlert.h"

#include "engine/base/Debug.h"
#include "services/PromptPanel.h"

namespace services {

using Slot = ServiceInstance<NativeAlert, PanelNativeAlert>;
std::shared_ptr<NativeAlert> NativeAlert::Instance() { return Slot::Get(); }
void NativeAlert::SetInstance(std::shared_ptr<NativeAlert> alert) { Slot::Set(std::move(alert)); }

void PanelNativeAlert::Show(const std::string& title, const std::string& message, const std::string& button,
                            std::function<void()> onButton) {
    engine::Debug::Log("[NativeAlert] " + title + ": " + message);
    PromptPanel::Show(title, message, {{button, std::move(onButton)}});
}

}  // namespace services
