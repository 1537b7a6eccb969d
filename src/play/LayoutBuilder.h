#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/base/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextAnchor.h"

namespace engine {
class Animator;
class Button;
class Graphic;
class RectTransform;
class Text;
}  // namespace engine

namespace StandardModule {
class MoskToggle;
}  // namespace StandardModule

namespace lexigrid {

// What a layout built, by the names its data gives them, and its buttons by action: the code that owns
// the layout takes its parts from here and binds its handlers.
class LayoutParts {
public:
    engine::GameObject* Object(const std::string& name) const;
    engine::Text* TextOf(const std::string& name) const;
    StandardModule::MoskToggle* ToggleOf(const std::string& name) const;
    engine::Animator* AnimatorOf(const std::string& name) const;
    template <class T>
    T* Get(const std::string& name) const {
        engine::GameObject* o = Object(name);
        return o ? o->template GetComponent<T>() : nullptr;
    }

    // Every button of that action runs `handler` when clicked.
    void OnClick(const std::string& action, std::function<void()> handler);
    // Actions of the layout nothing bound (logged: a button that does nothing is a fault).
    std::vector<std::string> UnboundActions() const;

    void AddObject(const std::string& name, engine::GameObject* object);
    void AddButton(const std::string& action, engine::Button* button);

private:
    std::map<std::string, engine::ObjectRef<engine::GameObject>> objects_;
    std::multimap<std::string, engine::ObjectRef<engine::Button>> buttons_;
    std::map<std::string, bool> bound_;
};

// An item's values: one that is missing or of the wrong type gives the fallback.
struct LayoutValue {
    static float Number(const nlohmann::json& o, const char* key, float fallback);  // any finite number
    static float Size(const nlohmann::json& o, const char* key, float fallback);    // finite, not negative
    static std::string String(const nlohmann::json& o, const char* key, const std::string& fallback = "");
    static bool Flag(const nlohmann::json& o, const char* key, bool fallback);
    // Exactly `count` numbers under `key`.
    static std::optional<std::vector<float>> Numbers(const nlohmann::json& o, const char* key, size_t count);
    // An object under `key`, or an empty one.
    static const nlohmann::json& Section(const nlohmann::json& o, const char* key);
};

// Takes the graphics a layout colours by role: it sets their colour and keeps them for a change of theme.
class LayoutPainter {
public:
    virtual ~LayoutPainter() = default;
    virtual void Paint(engine::Graphic* graphic, const std::string& role) = 0;
};

struct LayoutFont {
    std::string font;
    int size = 40;
};

// The named fonts and the light and dark palettes of one layout data file.
class LayoutStyle {
public:
    explicit LayoutStyle(const nlohmann::json& data) : data_(data) {}
    const nlohmann::json& data() const { return data_; }
    // A role of the palette of that mode, or a fixed "#rrggbb" / "#rrggbbaa"; none when it names neither.
    std::optional<engine::Color> Colour(const std::string& role, bool dark) const;
    LayoutFont Font(const std::string& name) const;

private:
    const nlohmann::json& data_;
};

// Builds a layout's items under a parent node. Dialog kinds stack in a column (title, text, button,
// buttons, toggle, group, panel); a "box" is placed by itself in its parent (a box [left, top, width,
// height] from the parent's top-left corner, y downwards; an inset from every edge; or a centred size) and
// may carry an image, a text, a button, an animator and items of its own. Kinds added with AddKind are
// built as boxes and then handed to their finisher, which puts on the component the kind stands for.
class LayoutBuilder {
public:
    using Finish = std::function<void(engine::RectTransform* node, const nlohmann::json& item)>;

    LayoutBuilder(const LayoutStyle& style, LayoutParts& parts, LayoutPainter& painter);

    void AddKind(const std::string& kind, Finish finish);
    void Items(engine::RectTransform* parent, const nlohmann::json& items);
    // A scrim over `parent` with a panel of rows in its centre (a dialog's page).
    engine::RectTransform* Page(const std::string& name, engine::RectTransform* parent, const nlohmann::json& items);
    // One box item under `parent` (a finisher's kind included).
    engine::RectTransform* Box(engine::GameObject* parent, const nlohmann::json& item);
    // The sprite an image's data gives: a rounded rectangle, a bar or a circle of its "shapeSize", else of
    // `ownSize`; none for a plain quad.
    // Puts a node where a box item's "box", "size" or "inset" says.
    static void Place(engine::RectTransform* rt, const nlohmann::json& item);
    static std::shared_ptr<const engine::Sprite> Shape(const nlohmann::json& image, engine::Vector2 ownSize);

private:
    struct Metrics {
        float width = 900, padding = 56, spacing = 26, cornerRadius = 44, buttonHeight = 116, buttonSpacing = 24,
              toggleRowHeight = 104, switchWidth = 132, switchHeight = 72, lineSpacing = 1.3f;
    };

    void Items(engine::RectTransform* parent, const nlohmann::json& items, engine::RectTransform* pageParent);
    engine::RectTransform* Height(engine::RectTransform* parent, float height, const std::string& name = "row");
    engine::Image* Paint(engine::RectTransform* rt, const std::string& colour,
                         std::shared_ptr<const engine::Sprite> sprite = nullptr,
                         engine::ImageType type = engine::ImageType::Simple, float alpha = 1);
    void Localize(engine::Text* text, const nlohmann::json& spec);
    engine::Text* Write(engine::RectTransform* rt, const nlohmann::json& spec, const LayoutFont& font,
                        const std::string& colour, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
    void BoxImage(engine::RectTransform* rt, const nlohmann::json& image);
    void Title(engine::RectTransform* parent, const nlohmann::json& item);
    void Label(engine::RectTransform* parent, const nlohmann::json& item);
    void Button(engine::RectTransform* rt, const nlohmann::json& item);
    void Buttons(engine::RectTransform* parent, const nlohmann::json& item);
    void Toggle(engine::RectTransform* parent, const nlohmann::json& item);
    void Knob(engine::RectTransform* track, float side);
    void Group(engine::RectTransform* parent, const nlohmann::json& item, engine::RectTransform* pageParent);
    void Panel(const nlohmann::json& item, engine::RectTransform* pageParent);

    const LayoutStyle& style_;
    LayoutParts& parts_;
    LayoutPainter& painter_;
    Metrics m_;
    std::map<std::string, Finish> kinds_;
};

}  // namespace lexigrid
