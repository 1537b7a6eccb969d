/*
 * Keeps one language entry's label in step with the current language: enabling paints it once,
 * then a listener on the manager's change event repaints it until destruction.
 */
#include "localization/LanguageButton.h"

#include "localization/LocalizationManager.h"

namespace StandardModule {

void LanguageButton::Refresh(const std::string& currentCode) {
    selected_ = languageCode == currentCode;
    if (auto* text = label.get()) text->SetText((selected_ ? kSelectedMark : "") + displayName);
}

void LanguageButton::OnEnable() {
    auto* manager = LocalizationManager::Instance();
    if (!manager) return;
    Refresh(manager->CurrentCode());
    // -1 means not subscribed, so enabling again repaints the label without adding a second
    // listener.
    if (listener_ < 0)
        listener_ = manager->OnLanguageChangedEvent.AddListener(
            [this](const LocalizedLanguage& language) { Refresh(language.languageCode); });
}

void LanguageButton::OnDestroy() {
    if (auto* manager = LocalizationManager::Instance(); manager && listener_ >= 0)
        manager->OnLanguageChangedEvent.RemoveListener(listener_);
}

}  // namespace StandardModule
