/*
 * Shows the selected letters and plays the sounds that go with them. SetPreviewText compares the
 * new letters with those shown to choose a rising or falling pitch, and Result ends a selection
 * with an animation and sound. Turning the preview off suppresses the container and animations,
 * but not the sounds.
 */
#include "play/WordPreview.h"

#include "engine/base/TextEncoding.h"
#include "foundation/AudioManager.h"
#include "play/LexigridController.h"

namespace lexigrid {
namespace {

// Without a controller the preview counts as on.
bool PreviewOn() {
    LexigridController* c = LexigridController::Current();
    return !c || c->ShowWordPreview;
}

}  // namespace

void WordPreview::SetPreviewText(const std::string& letters) {
    if (letters.empty()) {
        if (auto* c = textContainer.get()) c->SetActive(false);
        currentPitch = 1;
        return;
    }
    if (PreviewOn()) {
        if (auto* a = previewAnimator.get()) a->SetBool("Static", true);
        if (auto* c = textContainer.get()) c->SetActive(true);
    }
    // The label's own text is the reference; the stored letters stand in when there is no label.
    std::string shown = previewText ? previewText->text() : lastSetLetters;
    if (letters == shown) return;
    // Lengths in letters, not bytes.
    size_t length = engine::Utf8ToUtf16(letters).size(), before = engine::Utf8ToUtf16(shown).size();
    if (length > before) {
        // One step per call, however many letters were added; from 1 it takes about twelve steps
        // to reach a maximum of 2.
        currentPitch = std::min(currentPitch + kPitchStep, maxPitch);
        StandardModule::AudioManager::PlayPresetSFX(StandardModule::Drag, currentPitch);
    } else if (length < before) {
        currentPitch = std::max(currentPitch - kPitchStep, 1.0f);
        StandardModule::AudioManager::PlayPresetSFX(StandardModule::Drag, currentPitch);
    }
    if (auto* t = previewText.get()) t->SetText(letters);
    lastSetLetters = letters;
}

void WordPreview::Result(const char* trigger, int sound) {
    if (PreviewOn()) {
        if (auto* a = previewAnimator.get()) {
            // Leaves the static state that SetPreviewText switched on before the result is
            // triggered.
            a->SetBool("Static", false);
            a->SetTrigger(trigger);
        }
    }
    currentPitch = 1;
    StandardModule::AudioManager::PlayPresetSFX(static_cast<StandardModule::AudioTypeEnum>(sound), 1);
}

void WordPreview::CorrectAnim() { Result("Correct", StandardModule::Correct); }
void WordPreview::WrongAnim() { Result("Wrong", StandardModule::Wrong); }

void WordPreview::HidePreview() {
    if (auto* c = textContainer.get()) c->SetActive(false);
}

}  // namespace lexigrid
