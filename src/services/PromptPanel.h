#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace services {

// An in-game panel that asks one thing: a title, a message and a row of buttons over a dimmed screen,
// on top of every other canvas. It stands in for the platform's native alert and the store's review
// prompt. Pressing a button closes the panel, then runs the button's action. Headless runs and tests
// answer it with Press.
class PromptPanel : public engine::Component {
public:
    struct Choice {
        std::string label;
        std::function<void()> action;
    };

    static PromptPanel* Show(std::string title, std::string message, std::vector<Choice> choices);
    // The newest panel still open, or null.
    static PromptPanel* Current();

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    std::vector<std::string> labels() const;
    // As a click on the button; an index past the last does nothing.
    void Press(size_t index);
    // Headless runs without a player: every panel presses this choice in the frame after it opens
    // (none: panels wait for a press).
    static void SetScriptedAnswer(std::optional<size_t> choice);

protected:
    void Update() override;

private:
    std::string title_, message_;
    std::vector<Choice> choices_;
    bool answered_ = false;
};

}  // namespace services
