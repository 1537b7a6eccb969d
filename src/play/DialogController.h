#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Prefab.h"
#include "play/Dialog.h"
#include "play/DialogShow.h"
#include "play/DialogType.h"

namespace lexigrid {

class LexigridController;

// Makes dialogs from templates by kind and keeps a stack of the open ones, so that closing one brings
// back the one below it. Tells listeners when a dialog opened and when the last one closed. One per
// scene; the one created last is the instance.
class DialogController : public engine::Component {
public:
    // Handed to every dialog shown, for those that show or act on the level in play.
    engine::ObjectRef<LexigridController> gameController;
    static DialogController* instance() { return instance_.get(); }

    // Templates indexed by DialogType (empty slots: kinds this scene does not show).
    std::vector<engine::Prefab> baseDialogs;
    engine::ObjectRef<Dialog> current;               // the dialog on top, or none
    std::vector<engine::ObjectRef<Dialog>> dialogs;  // open dialogs, the top last

    engine::Event<Dialog*> onDialogsOpened;  // on every show
    engine::Event<Dialog*> onDialogsClosed;  // when the stack becomes empty

    // Each returns the dialog shown, or null when none was (no template, or dropped by the option).
    Dialog* ShowDialog(DialogType type, DialogShow option);
    Dialog* ShowDialog(int type);  // DONT_SHOW_IF_OTHERS_SHOWING
    Dialog* ShowDialog(Dialog* dialog, DialogShow option);
    Dialog* ShowYesNoDialog(const std::string& title, const std::string& content, std::function<void()> onYes,
                            std::function<void()> onNo, DialogShow option);
    Dialog* ShowOkDialog(const std::string& title, const std::string& content, std::function<void()> onOk,
                         DialogShow option);

    // A new dialog object from the template of that kind, under this manager; null if there is none.
    Dialog* GetDialog(DialogType type);

    void CloseCurrentDialog();
    void CloseDialog(DialogType type);
    bool IsDialogShowing() const;
    bool IsDialogShowing(DialogType type) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnOneDialogClosed(Dialog* dialog);
    void DropGone();
    static void SetText(engine::Text* text, const std::string& value);

    inline static engine::ObjectRef<DialogController> instance_;
};

}  // namespace lexigrid
