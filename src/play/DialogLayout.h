#pragma once
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Color.h"
#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/LayoutGroup.h"
#include "play/LayoutBuilder.h"

namespace engine {
class GameObject;
class Graphic;
}  // namespace engine

namespace lexigrid {

// A dialog takes its parts from what its layout built and binds its handlers.
using DialogParts = LayoutParts;

// Colours a dialog's graphics by role from the light or dark palette of the dialog data.
class DialogTheme : public engine::Component, public LayoutPainter {
public:
    void Paint(engine::Graphic* graphic, const std::string& role) override;
    void Apply(bool dark);
    bool dark() const { return dark_; }

    static engine::Color Colour(const std::string& role, bool dark);

private:
    std::vector<std::pair<engine::ObjectRef<engine::Graphic>, std::string>> entries_;
    bool dark_ = false;
};

// Stacks the active children top to bottom at their preferred heights, full width; with fitHeight the
// node itself takes the height of its content (a dialog panel grows with its rows, hidden rows collapse)
// and is scaled down whole where its parent is shorter.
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
    // The items with each "languageList" replaced by the language buttons.
    static nlohmann::json WithLanguageButtons(const nlohmann::json& items);
    // Whether dark colours are chosen now (the "DarkMode" setting).
    static bool DarkModeSetting();
};

}  // namespace lexigrid
