#pragma once
#include <string>

#include "engine/core/ObjectRef.h"
#include "play/Dialog.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace lexigrid {

class LexigridController;

// What the win and the lose dialog share: a popping title, the level line and the words found.
class ResultDialog : public Dialog {
public:
    engine::ObjectRef<engine::Animator> titleAnim;
    engine::ObjectRef<engine::Text> foundWordsText, levelCompleteText;

    void Bind(DialogParts& parts) override;

    // The level's found words in the order found, in capitals like the word list.
    static std::string FoundWordsJoined(const LexigridController& controller, const std::string& separator);

protected:
    void Start() override;
    static void SetText(const engine::ObjectRef<engine::Text>& text, const std::string& value);
};

}  // namespace lexigrid
