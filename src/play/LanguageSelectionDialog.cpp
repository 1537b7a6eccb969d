/*
 * Connects the language buttons of a layout to the localization manager. Each language's code
 * forms the object name and the click action looked up, so the layout must use those names; a
 * language without an object gets no LanguageButton.
 */
#include "play/LanguageSelectionDialog.h"

#include "foundation/AudioManager.h"
#include "localization/LanguageButton.h"
#include "localization/LocalizationManager.h"
#include "play/LayoutBuilder.h"

namespace lexigrid {

void LanguageSelectionDialog::Bind(DialogParts& parts) {
    Dialog::Bind(parts);
    auto* localization = StandardModule::LocalizationManager::Instance();
    if (!localization) return;
    for (const auto& language : localization->allLocalizedLanaguages) {
        if (engine::GameObject* button = parts.Object("language_" + language.languageCode)) {
            auto* entry = button->AddComponent<StandardModule::LanguageButton>();
            entry->languageCode = language.languageCode;
            entry->displayName = language.langaugeDisplayName;
            entry->label = button->GetComponentInChildren<engine::Text>(true);
        }
        // The code is captured by value because the handler outlives this loop, and the manager is
        // fetched again at click time. The click sounds even when the language is already current.
        parts.OnClick("SelectLanguage_" + language.languageCode, [code = language.languageCode] {
            StandardModule::AudioManager::PlayPresetSFX(StandardModule::Click);
            auto* manager = StandardModule::LocalizationManager::Instance();
            if (!manager || manager->CurrentCode() == code) return;
            for (const auto& choice : manager->allLocalizedLanaguages)
                if (choice.languageCode == code) manager->SetLocalizedLanguage(choice);
        });
    }
}

}  // namespace lexigrid
