#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Color.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {
class Animator;
class GameObject;
class Graphic;
class Text;
class Toggle;
}  // namespace engine

namespace StandardModule {
class MoskButton;
class MoskToggle;
}  // namespace StandardModule

namespace lexigrid {

// What a dialog layout built, by the names its data gives them, and its buttons by action: a dialog
// takes its parts from here and binds its handlers.
class DialogParts {
public:
    engine::GameObject* Object(const std::string& name) const;
    engine::Text* TextOf(const std::string& name) const;
    StandardModule::MoskToggle* ToggleOf(const std::string& name) const;
    engine::Animator* AnimatorOf(const std::string& name) const;

    // Every button of that action runs `handler` when clicked.
    void OnClick(const std::string& action, std::function<void()> handler);
    // Actions of the layout no dialog bound (logged: a button that does nothing is a fault).
    std::vector<std::string> UnboundActions() const;

    void AddObject(const std::string& name, engine::GameObject* object);
    void AddButton(const std::string& action, StandardModule::MoskButton* button);

private:
    std::map<std::string, engine::ObjectRef<engine::GameObject>> objects_;
    std::multimap<std::string, engine::ObjectRef<StandardModule::MoskButton>> buttons_;
    std::map<std::string, bool> bound_;
};

// Colours a dialog's graphics by role from the light or dark palette of the dialog data.
class DialogTheme : public engine::Component {
public:
    void Add(engine::Graphic* graphic, std::string role);
    void Apply(bool dark);
    bool dark() const { return dark_; }

    static engine::Color Colour(const std::string& role, bool dark);

private:
    std::vector<std::pair<engine::ObjectRef<engine::Graphic>, std::string>> entries_;
    bool dark_ = false;
};

// Stacks the active children top to bottom at their preferred heights, full width; with fitHeight the
// node itself takes the height of its content (a dialog panel grows with its rows, hidden rows collapse).
class DialogColumnLayout : public engine::LayoutGroup {
public:
    float spacing = 0;
    bool fitHeight = false;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    float ContentHeight() const;
};

// Builds dialogs from assets/data/dialogs.json: a scrim over the screen, a rounded panel with the rows the
// data lists, inline pages, the show/hide animation and the colours of the current theme.
class DialogLayout {
public:
    // The dialog data (read once; an empty object, logged, when the file cannot be read).
    static const nlohmann::json& Data();
    // Builds the layout named `key` under `parent`, inactive, and returns its root.
    static engine::GameObject* Build(const std::string& key, engine::GameObject* parent, bool dark, DialogParts& parts);
    // Whether dark colours are chosen now (the "DarkMode" setting).
    static bool DarkModeSetting();
};

}  // namespace lexigrid
