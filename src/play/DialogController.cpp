/*
 * Creates dialogs from templates and decides what happens to the one already open when another is
 * shown. A new dialog becomes current, joins the stack and gets a listener on its onDialogClosed
 * event. When it closes, that listener leads to OnOneDialogClosed, which takes it off the stack
 * and either shows the one below again or reports that none is left. Dialogs destroyed without
 * closing are swept out by DropGone before the stack is relied on.
 */
#include "play/DialogController.h"

#include "play/LexigridController.h"

#include <algorithm>
#include <utility>

#include "engine/base/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "play/OkDialog.h"
#include "play/YesNoDialog.h"

namespace lexigrid {

void DialogController::Awake() { instance_ = this; }

void DialogController::OnDestroy() {
    // A newer controller may have taken the slot already, and its entry must stay.
    if (instance_.get() == this) instance_.Reset();
}

Dialog* DialogController::GetDialog(DialogType type) {
    auto index = static_cast<size_t>(type);
    // Negative kinds, kinds past the end of the list and empty slots all end here with a log entry
    // and null.
    if (static_cast<int32_t>(type) < 0 || index >= baseDialogs.size() || !baseDialogs[index]) {
        engine::Debug::LogError("[DialogController] No dialog template for kind " +
                                std::to_string(static_cast<int32_t>(type)));
        return nullptr;
    }
    engine::GameObject* object = engine::Instantiate(baseDialogs[index], gameObject());
    Dialog* dialog = object ? object->GetComponent<Dialog>() : nullptr;
    if (!dialog) {
        engine::Debug::LogError("[DialogController] The template for kind " +
                                std::to_string(static_cast<int32_t>(type)) + " made no dialog");
        if (object) engine::Destroy(object);
        return nullptr;
    }
    // CloseDialog and IsDialogShowing compare this value, so it has to match the template used.
    dialog->dialogType = type;
    return dialog;
}

Dialog* DialogController::ShowDialog(DialogType type, DialogShow option) { return ShowDialog(GetDialog(type), option); }

Dialog* DialogController::ShowDialog(int type) {
    return ShowDialog(static_cast<DialogType>(type), DialogShow::DONT_SHOW_IF_OTHERS_SHOWING);
}

Dialog* DialogController::ShowDialog(Dialog* dialog, DialogShow option) {
    if (!dialog) return nullptr;
    // A top dialog that is already being destroyed must not count as showing.
    DropGone();
    if (Dialog* top = current.get()) {
        switch (option) {
            case DialogShow::DONT_SHOW_IF_OTHERS_SHOWING:
                // The dialog object exists by now, so refusing it means destroying it; the caller
                // gets null and must not use its own pointer any more.
                engine::Destroy(dialog->gameObject());
                return nullptr;
            case DialogShow::REPLACE_CURRENT:
                // Close reports back before it returns, so OnOneDialogClosed has run by the time
                // the new dialog goes on the stack. If the old one was alone, onDialogsClosed
                // fires before onDialogsOpened.
                top->Close();
                break;
            case DialogShow::STACK:
                // Hiding sends no closing report, so the dialog keeps its place on the stack.
                top->HideForStack();
                break;
            case DialogShow::SHOW_PREVIOUS:
            case DialogShow::OVER_CURRENT:
                break;
        }
    }
    current = dialog;
    if (!dialog->controller) dialog->controller = gameController;
    // A dialog coming back is still on the stack and has its listener; adding either again would
    // handle its closing twice.
    if (option != DialogShow::SHOW_PREVIOUS) {
        // The reference turns null when the manager is destroyed, so a dialog that closes later
        // calls nothing.
        engine::ObjectRef<DialogController> self(this);
        dialog->onDialogClosed.AddListener([self](Dialog* closed) {
            if (DialogController* manager = self.get()) manager->OnOneDialogClosed(closed);
        });
        dialogs.emplace_back(dialog);
    }
    dialog->Show();
    onDialogsOpened.Invoke(current.get());
    return dialog;
}

void DialogController::OnOneDialogClosed(Dialog* dialog) {
    // Read before DropGone: a dialog without a hide animation is already being destroyed here, and
    // DropGone would clear current. With A below B, closing B brings A back, while closing A only
    // takes it off the stack.
    bool wasCurrent = current.get() == dialog;
    // Wherever it was on the stack, a closed dialog leaves it: one closed under another must not come
    // back when the one above it closes.
    std::erase_if(dialogs, [dialog](const engine::ObjectRef<Dialog>& d) { return d.get() == dialog; });
    DropGone();
    if (!wasCurrent) return;
    current = nullptr;
    if (dialogs.empty()) onDialogsClosed.Invoke(dialog);
    else ShowDialog(dialogs.back().get(), DialogShow::SHOW_PREVIOUS);
}

// Dialogs destroyed from outside (a scene unloading) leave the stack without a closing report.
void DialogController::DropGone() {
    std::erase_if(dialogs, [](const engine::ObjectRef<Dialog>& d) { return !d || d->IsDestroyPending(); });
    if (current && current->IsDestroyPending()) current = nullptr;
}

void DialogController::SetText(engine::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

Dialog* DialogController::ShowYesNoDialog(const std::string& title, const std::string& content,
                                          std::function<void()> onYes, std::function<void()> onNo, DialogShow option) {
    auto* dialog = dynamic_cast<YesNoDialog*>(GetDialog(DialogType::YesNo));
    if (!dialog) return nullptr;
    SetText(dialog->title.get(), title);
    SetText(dialog->message.get(), content);
    // Listeners go on before ShowDialog, which may destroy the dialog and return null.
    dialog->onYesClick.AddListener(std::move(onYes));
    dialog->onNoClick.AddListener(std::move(onNo));
    return ShowDialog(dialog, option);
}

Dialog* DialogController::ShowOkDialog(const std::string& title, const std::string& content, std::function<void()> onOk,
                                       DialogShow option) {
    auto* dialog = dynamic_cast<OkDialog*>(GetDialog(DialogType::Ok));
    if (!dialog) return nullptr;
    SetText(dialog->title.get(), title);
    SetText(dialog->message.get(), content);
    dialog->onOkClick.AddListener(std::move(onOk));
    return ShowDialog(dialog, option);
}

void DialogController::CloseCurrentDialog() {
    if (Dialog* d = current.get()) d->Close();
}

void DialogController::CloseDialog(DialogType type) {
    // Looks at the top dialog only; one of this kind further down stays open.
    if (Dialog* d = current.get(); d && d->dialogType == type) d->Close();
}

// Turns false as soon as the last dialog starts its hide animation, since Close reports before the
// animation ends.
bool DialogController::IsDialogShowing() const { return static_cast<bool>(current); }

bool DialogController::IsDialogShowing(DialogType type) const {
    Dialog* d = current.get();
    return d && d->dialogType == type;
}

}  // namespace lexigrid
