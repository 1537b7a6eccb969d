#include "play/Dialog.h"

#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/base/Time.h"
#include "engine/core/GameObject.h"
#include "engine/core/Timer.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "play/DialogLayout.h"

namespace lexigrid {

void Dialog::Awake() {
    if (!anim) anim = GetComponent<engine::Animator>();
    onDialogCompleteClosed.AddListener([this] { OnDialogCompleteClosed(); });
}

void Dialog::Start() {}

void Dialog::Update() {
    // The press that brought this dialog up (or back from the stack) is not also the one that closes it.
    if (enableEscape && engine::Time::frameCount() != shownFrame_ && engine::Input::GetBackKeyDown()) Close();
}

bool Dialog::IsIdle() const {
    engine::Animator* a = anim.get();
    return a && a->IsInState("Idle");
}

void Dialog::Show() {
    gameObject()->SetActive(true);
    hiddenOnStack_ = false;
    shownFrame_ = engine::Time::frameCount();
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->SetInteractable(true);
    // Without an animation (or while one still runs) the dialog is shown all the same, so it can close.
    isShowing = true;
    if (IsIdle()) anim->SetTrigger("show");
    onDialogOpened.Invoke(this);
}

void Dialog::HideForStack() {
    isShowing = false;
    hiddenOnStack_ = true;
    gameObject()->SetActive(false);
}

float Dialog::HideDuration() const {
    if (!hidingAnimation || !IsIdle() || !gameObject()->activeInHierarchy()) return 0;
    float length = hidingAnimation->length();
    return std::isfinite(length) && length > 0 ? length : 0;
}

void Dialog::Close() {
    if (!isShowing && !hiddenOnStack_) return;
    bool hidden = hiddenOnStack_;
    isShowing = false;
    hiddenOnStack_ = false;
    // Buttons stay on screen while the hide animation runs; they must not act a second time.
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->SetInteractable(false);
    float wait = hidden ? 0 : HideDuration();
    if (wait > 0) {
        anim->SetTrigger("hide");
        closePending_ = true;
        StartRoutine(CloseAfter(wait));
    } else {
        DoClose();
    }
    onDialogClosed.Invoke(this);
}

engine::Routine Dialog::CloseAfter(float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    DoClose();
}

// A dialog switched off during its hide animation loses the routine that would remove it: remove it now.
void Dialog::OnDisable() {
    if (closePending_) DoClose();
}

void Dialog::DoClose() {
    if (closing_) return;
    closing_ = true;
    closePending_ = false;
    engine::Destroy(gameObject());
    onDialogCompleteClosed.Invoke();
}

void Dialog::Bind(DialogParts& parts) {
    if (engine::Text* t = parts.TextOf("title")) title = t;
    if (engine::Text* t = parts.TextOf("message")) message = t;
    parts.OnClick("Close", [this] { OnButtonCloseClick(); });
}

void Dialog::ShowTitleSoon(engine::ObjectRef<engine::Animator> titleAnim) {
    constexpr double kTitleDelaySeconds = 0.35;
    engine::Timer::Schedule(this, kTitleDelaySeconds, [titleAnim] {
        if (engine::Animator* a = titleAnim.get()) a->SetTrigger("show");
    });
}

void Dialog::OnButtonCloseClick() {
    onButtonCloseClicked.Invoke();
    Close();
}

}  // namespace lexigrid
