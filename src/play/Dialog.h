#pragma once
#include <memory>
#include <string>

#include "engine/base/Event.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "play/DialogType.h"

namespace engine {
class Animator;
struct AnimationClip;
class Text;
}  // namespace engine

namespace lexigrid {

class LayoutParts;
using DialogParts = LayoutParts;
class LexigridController;

// Base of every dialog: plays its show and hide animations, closes on the back key when allowed, and
// reports its opening and closing to the dialog manager.
class Dialog : public engine::Component {
public:
    // The controller of the level in play, handed on by the dialog manager.
    engine::ObjectRef<LexigridController> controller;
    // Animation with the triggers "show" and "hide" and a state "Idle"; the object's own when not set.
    engine::ObjectRef<engine::Animator> anim;
    // Its length is how long the hide animation runs before the object goes.
    std::shared_ptr<const engine::AnimationClip> hidingAnimation;
    engine::ObjectRef<engine::Text> title, message;  // either may be absent

    engine::Event<Dialog*> onDialogOpened, onDialogClosed;
    engine::Event<> onDialogCompleteClosed;  // after the object is gone
    engine::Event<> onButtonCloseClicked;

    DialogType dialogType = DialogType::PromoteQuit;
    bool enableEscape = false;  // the back key closes the dialog
    bool isShowing = false;

    virtual void Show();
    virtual void Close();
    virtual void OnDialogCompleteClosed() {}

    bool IsShowing() const { return isShowing; }
    bool IsIdle() const;
    // Taken off screen under a dialog shown over it; it comes back with Show().
    void HideForStack();
    bool isHiddenOnStack() const { return hiddenOnStack_; }

    // How long the hide animation runs, in seconds (0 when there is none to wait for).
    float HideDuration() const;
    // Bound to a dialog's close button: tells listeners, then closes.
    void OnButtonCloseClick();

    // Takes its parts from a built layout and binds its buttons; a dialog with parts of its own adds
    // them after calling this.
    virtual void Bind(DialogParts& parts);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    void DoClose();
    // The title pops in shortly after the dialog starts, once the panel has grown.
    void ShowTitleSoon(engine::ObjectRef<engine::Animator> titleAnim);

private:
    engine::Routine CloseAfter(float seconds);
    int64_t shownFrame_ = -1;
    bool hiddenOnStack_ = false;
    bool closePending_ = false;  // waiting for the hide animation
    bool closing_ = false;
};

}  // namespace lexigrid
