/*
 * Fills a table with one prefab function per dialog kind, and builds no dialog while doing so.
 * When a prefab is later called with a parent, it builds the layout for its key, adds the dialog
 * component, applies the data's settings and binds the built parts to the component. The component
 * must exist before the settings, and the binding must come before the check for unanswered
 * buttons.
 */
#include "play/DialogTemplates.h"

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "play/DailyChallengeDialog.h"
#include "play/DialogLayout.h"
#include "play/DialogType.h"
#include "play/FeatureIntroDialog.h"
#include "play/HowToPlayDialog.h"
#include "play/LanguageSelectionDialog.h"
#include "play/LoseDialog.h"
#include "play/OkDialog.h"
#include "play/PauseDialog.h"
#include "play/QuitGameDialog.h"
#include "play/RateDialog.h"
#include "play/WinDialog.h"
#include "play/YesNoDialog.h"

namespace lexigrid {
namespace {

using Make = std::function<Dialog*(engine::GameObject*)>;

// Gives the component type a common signature, so Template can stay an ordinary function. T must
// derive from Dialog for the returned pointer to convert.
template <class T>
Make Add() {
    return [](engine::GameObject* o) -> Dialog* { return o->AddComponent<T>(); };
}

engine::Prefab Template(std::string key, Make make) {
    // Key and maker are moved into the closure because it runs long after Load has returned.
    return [key = std::move(key), make = std::move(make)](engine::GameObject* parent) -> engine::GameObject* {
        DialogParts parts;
        engine::GameObject* root = DialogLayout::Build(key, parent, DialogLayout::DarkModeSetting(), parts);
        Dialog* dialog = make(root);
        const nlohmann::json& dialogs = DialogLayout::Data().value("dialogs", nlohmann::json::object());
        // Only a boolean in the data overrides the flag; otherwise the constructor's value stays,
        // such as the true that DarkModeIntroDialog sets. The contains checks come first because
        // indexing a const json with an absent key is undefined.
        if (dialogs.contains(key) && dialogs[key].is_object() && dialogs[key].contains("enableEscape") &&
            dialogs[key]["enableEscape"].is_boolean())
            dialog->enableEscape = dialogs[key]["enableEscape"].get<bool>();
        // The hide animation is the "Hide" state of the dialog's animator.
        if (auto* animator = root->GetComponent<engine::Animator>(); animator && animator->controller())
            for (const auto& state : animator->controller()->states)
                if (state.name == "Hide") dialog->hidingAnimation = state.clip;
        dialog->Bind(parts);
        // Asked only after Bind, since the dialog attaches its click handlers there; asked
        // earlier, answered buttons would be reported too.
        for (const std::string& action : parts.UnboundActions())
            engine::Debug::LogError("[DialogTemplates] The " + key + " dialog has a button for " + action +
                                    " but nothing answers it");
        return root;
    };
}

}  // namespace

std::vector<engine::Prefab> DialogTemplates::Load() {
    // Kinds without a set call below, such as Shop, keep a default-constructed prefab in their
    // slot.
    std::vector<engine::Prefab> t(static_cast<size_t>(kDialogTypeCount));
    auto set = [&t](DialogType type, std::string key, Make make) {
        // The enum value is the index, so Pause (3) fills t[3]. A new kind numbered 21 needs
        // kDialogTypeCount raised first, or this writes past the end.
        t[static_cast<size_t>(type)] = Template(std::move(key), std::move(make));
    };
    set(DialogType::Pause, "Pause", Add<PauseDialog>());
    set(DialogType::Win, "Win", Add<WinDialog>());
    set(DialogType::Lose, "Lose", Add<LoseDialog>());
    set(DialogType::QuitGame, "QuitGame", Add<QuitGameDialog>());
    set(DialogType::YesNo, "YesNo", Add<YesNoDialog>());
    set(DialogType::Ok, "Ok", Add<OkDialog>());
    set(DialogType::RateGame, "RateGame", Add<RateDialog>());
    set(DialogType::HowtoPlay, "HowtoPlay", Add<HowToPlayDialog>());
    set(DialogType::TimedModeIntro, "TimedModeIntro", Add<TimedModeIntroDialog>());
    set(DialogType::DarkModeIntro, "DarkModeIntro", Add<DarkModeIntroDialog>());
    set(DialogType::DailyChallenge, "DailyChallenge", Add<DailyChallengeDialog>());
    set(DialogType::LanguageSelection, "LanguageSelection", Add<LanguageSelectionDialog>());
    return t;
}

}  // namespace lexigrid
