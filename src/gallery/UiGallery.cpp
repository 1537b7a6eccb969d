/*
 * Builds a demonstration screen of the UI widgets from a JSON file with built-in fallbacks, and
 * lets a caller query its layout and selections. Build creates the objects in drawing order, runs
 * the layout once so that the cells have positions, and only then places highlight bars against
 * them. After that the components work alone: GalleryGrid turns pointer events into bars,
 * GalleryProgress moves the fill, label and sparkles, and an Animator fades the card. Describe and
 * selectionsMade find the live GalleryGrid in the scene and read its state, so they give empty
 * results when there is none.
 */
#include "gallery/UiGallery.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/base/Debug.h"
#include "engine/base/JsonFile.h"
#include "engine/base/Time.h"
#include "engine/core/Application.h"
#include "engine/core/FrameDemand.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/input/Button.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Toggle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

struct Palette {
    Color background, panel, panelAccent, text, textMuted, letter, button, buttonText, toggleBox, toggleCheck,
        progressBack, progressFill, progressFillText, progressBackText, particle;
    float highlightAlpha = 0.5f;
    std::vector<Color> highlights;
};

// `letters` holds one string per grid row. Each `found` entry is a pair of cells, start and end,
// and each cell is (row, column).
struct GalleryData {
    std::vector<std::string> letters;
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> found;
    Palette palette;
};

// Reads the file piece by piece, so one missing or mistyped entry costs only that entry. With no
// readable file the result has no letters and no found words, but still a full palette.
GalleryData LoadData(bool dark) {
    GalleryData d;
    auto path = Application::assetsPath() / "data" / "ui_gallery.json";
    nlohmann::json doc =
        JsonFile::ReadObject(path, "UiGallery", "; showing plain colours").value_or(nlohmann::json::object());
    if (doc.contains("letters") && doc["letters"].is_array())
        for (const auto& row : doc["letters"])
            if (row.is_string()) d.letters.push_back(row.get<std::string>());
    if (doc.contains("found") && doc["found"].is_array())
        for (const auto& f : doc["found"]) {
            // at() throws on a missing key or a short array and get<int>() on a wrong type;
            // catching inside the loop drops this word and keeps the rest. Whether the cells lie
            // on the board is checked later, in Build.
            try {
                d.found.push_back({{f.at("from").at(0).get<int>(), f.at("from").at(1).get<int>()},
                                   {f.at("to").at(0).get<int>(), f.at("to").at(1).get<int>()}});
            } catch (const nlohmann::json::exception&) {
                Debug::LogWarning("[UiGallery] Skipping a malformed found word");
            }
        }
    nlohmann::json p = doc.contains("palettes") && doc["palettes"].is_object()
                           ? doc["palettes"].value(dark ? "dark" : "light", nlohmann::json::object())
                           : nlohmann::json::object();
    // The chosen palette may be present yet hold something other than an object. Making it empty
    // sends the lookups below to their fallbacks.
    if (!p.is_object()) p = nlohmann::json::object();
    // The fallback is used twice: as the text when the key is missing or not a string, and as the
    // default handed to FromHex for the text that was read.
    auto colour = [&](const char* key, const char* fallback) {
        std::string v = p.contains(key) && p[key].is_string() ? p[key].get<std::string>() : fallback;
        return Color::FromHex(v, Color::FromHex(fallback));
    };
    Palette& c = d.palette;
    c.background = colour("background", dark ? "#151922" : "#eef1f6");
    c.panel = colour("panel", dark ? "#222834" : "#ffffff");
    c.panelAccent = colour("panelAccent", dark ? "#2e3646" : "#dfe6f1");
    c.text = colour("text", dark ? "#e9edf5" : "#1d2433");
    c.textMuted = colour("textMuted", "#7a8396");
    c.letter = colour("letter", dark ? "#ffffff" : "#000000");
    c.button = colour("button", "#3b6fe0");
    c.buttonText = colour("buttonText", "#ffffff");
    c.toggleBox = colour("toggleBox", "#c9d2e0");
    c.toggleCheck = colour("toggleCheck", "#2e9d62");
    c.progressBack = colour("progressBack", "#dfe6f1");
    c.progressFill = colour("progressFill", "#f0a030");
    c.progressFillText = colour("progressFillText", "#1d2433");
    c.progressBackText = colour("progressBackText", dark ? "#e9edf5" : "#1d2433");
    c.particle = colour("particle", "#ffd36b");
    c.highlightAlpha =
        p.contains("highlightAlpha") && p["highlightAlpha"].is_number() ? p["highlightAlpha"].get<float>() : 0.5f;
    if (p.contains("highlights") && p["highlights"].is_array())
        for (const auto& h : p["highlights"])
            if (h.is_string()) c.highlights.push_back(Color::FromHex(h.get<std::string>(), Color::FromHex("#e8505b")));
    // The list must hold at least one colour, because NextColour, Describe and the extra bars in
    // Build take an index modulo its size, and modulo zero is undefined.
    if (c.highlights.empty()) c.highlights.push_back(Color::FromHex("#e8505b"));
    return d;
}

RectTransform* Node(const std::string& name, RectTransform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 position, Vector2 size) {
    RectTransform* rt = RectTransform::Create(name, parent);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

// A box placed by its top-left corner, measured from the parent's top-left corner (y downwards).
RectTransform* Box(const std::string& name, RectTransform* parent, float left, float top, float width, float height) {
    // Anchored positions grow upwards, so the distance down is negated: a top of 40 becomes y =
    // -40.
    return Node(name, parent, {0, 1}, {0, 1}, {0, 1}, {left, -top}, {width, height});
}

// Text is taken out of pointer hits, so a press on a caption reaches the button or toggle behind
// it.
Text* Label(RectTransform* rt, const std::string& text, int size, Color color, bool bold = false,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetFont(bold ? "DejaVuSans-Bold" : "DejaVuSans");
    t->SetAlignment(alignment);
    t->SetRaycastTarget(false);
    return t;
}

// Leaves the image's raycast setting alone. Decorative callers switch it off on the returned
// image, while the grid area, button and toggle keep it to receive the pointer.
Image* Fill(RectTransform* rt, Color color, std::shared_ptr<const Sprite> sprite = nullptr,
            ImageType type = ImageType::Simple) {
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->SetColor(color);
    image->SetSprite(std::move(sprite));
    image->SetType(type);
    return image;
}

// Children side by side in one row, each at its preferred width: a custom layout on the LayoutGroup base.
class RowLayout : public LayoutGroup {
public:
    float spacing = 40;
    void CalculateLayoutInputHorizontal() override {
        float width = padding_.horizontal();
        auto children = rectChildren();
        for (RectTransform* c : children) width += LayoutUtility::GetPreferredWidth(c);
        // There is one gap fewer than children. The check for an empty row matters because size()
        // is unsigned and 0 - 1 would wrap to a huge number.
        if (!children.empty()) width += spacing * (children.size() - 1);
        SetLayoutInputForAxis(width, width, -1, 0);
    }
    void CalculateLayoutInputVertical() override {
        float height = 0;
        for (RectTransform* c : rectChildren()) height = std::max(height, LayoutUtility::GetPreferredHeight(c));
        SetLayoutInputForAxis(height + padding_.vertical(), height + padding_.vertical(), -1, 1);
    }
    void SetLayoutHorizontal() override {
        // The stored total includes the padding added in CalculateLayoutInputHorizontal, so it is
        // taken off again to leave just the children and their gaps. The alignment then decides
        // where that block starts.
        float x = GetStartOffset(0, GetTotalPreferredSize(0) - padding_.horizontal());
        for (RectTransform* c : rectChildren()) {
            float w = LayoutUtility::GetPreferredWidth(c);
            SetChildAlongAxis(c, 0, x, w);
            x += w + spacing;
        }
    }
    void SetLayoutVertical() override {
        RectTransform* rt = rectTransform();
        float height = rt ? rt->rect().height : 0;
        for (RectTransform* c : rectChildren()) {
            float h = LayoutUtility::GetPreferredHeight(c);
            // Baselines line up: every label sits on the bottom edge.
            SetChildAlongAxis(c, 1, height - padding_.bottom - h, h);
        }
    }
};

// The letter grid: drags snap to rows, columns and diagonals; a bar follows the finger and stays when
// released over more than one cell.
class GalleryGrid : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
public:
    ObjectRef<RectTransform> overlay;
    // Row by row: cell (r, c) is at r * kColumns + c. PlaceBar and CellAt rely on this order, and
    // Build fills the list in it.
    std::vector<ObjectRef<RectTransform>> cells;
    std::shared_ptr<const Sprite> barSprite;
    std::vector<Color> colours;
    float alpha = 0.5f;
    float cellSize = 80, spacing = 2;
    // Counts up without wrapping; the modulo is taken on use. The found words in Build advance it
    // too, so the first drag continues their colour sequence.
    int colourIndex = 0;
    int selections = 0;
    Color panel;

    // Needs a non-empty `colours`. It does not advance the index, so it gives the same colour
    // until a bar is finished.
    Color NextColour() const { return colours[static_cast<size_t>(colourIndex) % colours.size()].WithAlpha(alpha); }

    RectTransform* NewBar(Color c) {
        // The pivot is the bar's centre, so PlaceBar can set the midpoint as its position and
        // rotate it in place. The size here is provisional until PlaceBar sets it.
        RectTransform* bar = Node("highlight", overlay.get(), {0, 1}, {0, 1}, {0.5f, 0.5f}, {}, {100, 100});
        Fill(bar, c, barSprite, ImageType::Sliced)->SetRaycastTarget(false);
        return bar;
    }

    // Bar from the centre of cell a to the centre of cell b, a cell thick.
    void PlaceBar(RectTransform* bar, int r0, int c0, int r1, int c1) const {
        // Cell positions can be used for the bar unchanged because the overlay and the cell
        // container both stretch over the same area. They are valid only after the grid layout has
        // run, and both cells must be on the board.
        Vector2 pa = cells[static_cast<size_t>(r0 * UiGallery::kColumns + c0)]->anchoredPosition();
        Vector2 pb = cells[static_cast<size_t>(r1 * UiGallery::kColumns + c1)]->anchoredPosition();
        Vector2 d = pb - pa;
        float length = d.magnitude();
        float thickness = cellSize * 0.86f;
        bar->SetAnchoredPosition((pa + pb) * 0.5f);
        // Half a thickness is added beyond each centre so that the rounded ends surround the end
        // letters. With 80 wide cells and a gap of 2, a bar three columns long spans 246 between
        // centres; the thickness is 68.8, so the bar is 314.8 long. A single cell gives a 68.8
        // square.
        bar->SetSizeDelta({length + thickness, thickness});
        // Two equal centres have no direction, so the angle is set to 0. Otherwise it is in
        // degrees with y upwards: a bar running down to the right gets -45.
        bar->SetRotation(length < 1e-6f ? 0 : static_cast<float>(std::atan2(d.y, d.x) * 180 / std::numbers::pi));
    }

    bool CellAt(Vector2 screen, int& row, int& col) const {
        for (int r = 0; r < UiGallery::kRows; ++r)
            for (int c = 0; c < UiGallery::kColumns; ++c) {
                RectTransform* cell = cells[static_cast<size_t>(r * UiGallery::kColumns + c)].get();
                Vector2 local;
                if (!cell || !cell->ScreenPointToLocalPoint(screen, local)) continue;
                // Half the gap is counted to each side, so a finger between two cells still hits
                // one of them: 41 from the centre for an 80 cell with a gap of 2. The ranges
                // include the low edge and exclude the high one, so a point on a shared border
                // belongs to one cell.
                float half = (cellSize + spacing) * 0.5f;
                if (local.x >= -half && local.x < half && local.y >= -half && local.y < half) {
                    row = r;
                    col = c;
                    return true;
                }
            }
        // On a miss `row` and `col` are left unset, so callers must test the result before reading
        // them.
        return false;
    }

    void OnPointerDown(PointerEventData& e) override {
        int r, c;
        // A press off the cells starts nothing, and `selecting_` stays false so the drag and
        // release that follow are ignored.
        if (!CellAt(e.position, r, c)) return;
        selecting_ = true;
        startRow_ = endRow_ = r;
        startCol_ = endCol_ = c;
        // A bar left over from a press that ended on its own cell is still in `bar_` and is used
        // again; otherwise a new one is made.
        if (!bar_) bar_ = NewBar(NextColour());
        bar_->gameObject()->SetActive(true);
        bar_->gameObject()->GetComponent<Image>()->SetColor(NextColour());
        PlaceBar(bar_.get(), r, c, r, c);
    }

    void OnDrag(PointerEventData& e) override {
        int r, c;
        // When the finger leaves the cells the bar keeps its last end, and that end counts if the
        // release comes there.
        if (!selecting_ || !CellAt(e.position, r, c)) return;
        // Snap to the nearest of the eight directions, then keep the end on the board.
        int dr = r - startRow_, dc = c - startCol_;
        // Rows grow downwards, so dr is negated to make the angle count upwards from the right.
        // From (5, 5) to (3, 8) dr is -2 and dc is 3: about 34 degrees, which rounds to octant 1,
        // up and right. The length is 3, so the end snaps to (2, 8).
        double angle = std::atan2(static_cast<double>(-dr), static_cast<double>(dc));
        // lround gives -4 to 4, and the mask folds the negative values into 0 to 7: -1, down and
        // right, becomes 7, and both -4 and 4 mean left.
        int octant = static_cast<int>(std::lround(angle / (std::numbers::pi / 4))) & 7;
        static const int kStep[8][2] = {{0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}};
        int sr = kStep[octant][0], sc = kStep[octant][1];
        // The longer of the two distances sets the length, so the bar reaches as far as the finger
        // along its main axis. It is 0 on the start cell, where the direction then has no effect.
        int length = std::max(std::abs(dr), std::abs(dc));
        // Snapping to a diagonal can overshoot the edge. From (1, 5) to (0, 7) the step is up and
        // right with length 2, which would end in row -1; shortening to 1 ends at (0, 6). The loop
        // stops at 0 at the latest, since the start is on the board.
        while (length > 0 && (startRow_ + sr * length < 0 || startRow_ + sr * length >= UiGallery::kRows ||
                              startCol_ + sc * length < 0 || startCol_ + sc * length >= UiGallery::kColumns))
            --length;
        endRow_ = startRow_ + sr * length;
        endCol_ = startCol_ + sc * length;
        PlaceBar(bar_.get(), startRow_, startCol_, endRow_, endCol_);
    }

    void OnPointerUp(PointerEventData&) override {
        if (!selecting_) return;
        selecting_ = false;
        // A tap is not a selection: the bar is hidden but stays in `bar_` for the next press, and
        // neither the count nor the colour moves on.
        if (endRow_ == startRow_ && endCol_ == startCol_) {
            bar_->gameObject()->SetActive(false);
            return;
        }
        // The bar stays; the next drag gets a new one in the next colour.
        ++selections;
        ++colourIndex;
        Debug::Log("[UiGallery] Selected (" + std::to_string(startRow_) + ", " + std::to_string(startCol_) + ") to (" +
                   std::to_string(endRow_) + ", " + std::to_string(endCol_) + ")");
        bar_ = nullptr;
    }

private:
    ObjectRef<RectTransform> bar_;
    bool selecting_ = false;
    int startRow_ = 0, startCol_ = 0, endRow_ = 0, endCol_ = 0;
};

// The progress bar chases a target that changes every few seconds; the sparkles follow its moving end
// while it moves and pause when it has arrived.
class GalleryProgress : public Component {
public:
    ObjectRef<RectTransform> fill;
    ObjectRef<Text> label;
    ObjectRef<ParticleSystem> sparkles;
    float width = 1000, target = 0.62f, speed = 1.5f, amount = 0.62f;
    // The label sits in the middle of the bar: over the fill or over the track, each with its colour.
    Color textOnFill, textOnBack;

    // `f` is a fraction of the whole bar: with a width of 1000, 0.62 makes the fill 620 long and
    // the label "62%". It also stores `amount`, from which the next Update continues.
    void Show(float f) {
        amount = f;
        if (RectTransform* rt = fill.get()) rt->SetSizeDelta({f * width, rt->sizeDelta().y});
        if (Text* t = label.get()) {
            t->SetText(std::to_string(static_cast<int>(std::lround(f * 100))) + "%");
            // The label is centred, so from one half upwards the fill has reached its middle and
            // the colour for text on the fill is used.
            t->SetColor(f >= 0.5f ? textOnFill : textOnBack);
        }
    }

protected:
    void Update() override {
        if (!fill.get()) return;
        // Targets from a fixed cycle, so runs on the manual clock draw the same pictures.
        static const float kTargets[] = {0.62f, 0.9f, 0.35f, 0.75f};
        // Each target lasts 3 seconds of game time. At 7.5 s the cycle is 2, so the target is 0.35
        // and the next frame is requested for game second 9, converted to unscaled seconds.
        const int64_t cycle = static_cast<int64_t>(Time::time() / 3.0);
        target = kTargets[cycle % 4];
        // The next target comes with the clock, not with a frame: an idle loop wakes for it.
        FrameDemand::RequestFrameAt(Time::UnscaledNanosecondsAtGameTime(Time::ToNanoseconds((cycle + 1) * 3.0)) / 1e9);
        float f = amount;
        // Covers a share of the remaining gap each frame: at speed 1.5 a frame of 0.1 s moves 15%
        // of the way, from 0.62 towards 0.9 to 0.662. The clamp to 1 keeps a long frame from
        // passing the target, and the clamp to 0 keeps the bar from moving away from it.
        f += (target - f) * std::min(1.0f, std::max(0.0f, static_cast<float>(Time::deltaTime()) * speed));
        Show(f);
        ParticleSystem* ps = sparkles.get();
        if (!ps) return;
        // The steps shrink as the gap closes, so arrival is judged by a small tolerance and not by
        // equality. Play and Pause are called only on a change of state, not in every frame.
        if (std::fabs(target - f) > 0.001f) {
            if (!ps->isEmitting()) ps->Play();
            RectTransform* rt = ps->rectTransform();
            rt->SetAnchoredPosition({f * width, rt->anchoredPosition().y});
        } else if (!ps->isPaused()) {
            ps->Pause();
        }
    }
};

// Escape leaves the gallery.
class GalleryScreen : public Component {
protected:
    void Update() override {
        if (Input::GetBackKeyDown()) Application::Quit();
    }
};

std::shared_ptr<AnimatorController> FadeController() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Fade";
    clip->loop = true;
    // The two tracks join up: the first starts at 0.8 and lasts 1.2, so it ends at 2.0, where the
    // second begins from the same 0.35. The second ends at 1, the value the first starts from, so
    // the loop repeats without a jump.
    clip->tracks.push_back({"", AnimatedProperty::GroupAlpha, 1, 0.35f, 0.8f, 1.2f, AnimationEase::EaseInOut});
    clip->tracks.push_back({"", AnimatedProperty::GroupAlpha, 0.35f, 1, 2.0f, 1.2f, AnimationEase::EaseInOut});
    auto c = std::make_shared<AnimatorController>();
    c->states = {{"Idle", nullptr, 1}, {"Fade", clip, 1}};
    // "Idle" has no clip and is left only through the trigger, which Build sets at once. There is
    // no transition back, so the fade goes on looping.
    c->transitions = {{"Idle", "Fade", {{"fade", AnimatorCondition::Mode::Trigger}}, false, 1}};
    c->triggers = {"fade"};
    return c;
}

}  // namespace

// Positions are fixed numbers measured from the top of the canvas. The order of creation matters
// for the grid: the bar overlay comes before the letters, and the bars come after the layout pass.
Canvas* UiGallery::Build(const UiGalleryOptions& options) {
    GalleryData data = LoadData(options.dark);
    const Palette& p = data.palette;
    Canvas::SetBackgroundColor(p.background);
    Canvas* canvas = Canvas::Create("ui_gallery");
    canvas->gameObject()->AddComponent<GalleryScreen>();
    RectTransform* root = canvas->GetComponent<RectTransform>();

    // The background is the canvas clear colour: no full-screen image to paint over it.
    Label(Box("title", root, 40, 40, 1000, 90), "Lexigrid UI gallery", 64, p.text, true);
    Label(Box("subtitle", root, 40, 135, 1000, 50), "Drag across the letters to select a word", 34, p.textMuted);

    // The grid: a rounded panel, an overlay for the bars under the letters, and 144 cells.
    auto panelSprite = Sprite::RoundedRect({100, 100}, 30);
    RectTransform* panel = Node("grid_panel", root, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -215}, {1010, 1010});
    Fill(panel, p.panel, panelSprite, ImageType::Sliced)->SetRaycastTarget(false);
    RectTransform* area = RectTransform::Create("grid", panel);
    // Insets of 12 on both sides leave 1010 - 24 = 986, the number the cell size below is worked
    // out from. Changing the panel or the insets means changing it too.
    area->Stretch({12, 12}, {-12, -12});
    Fill(area, Color::Clear());  // catches the pointer for the grid
    auto* grid = area->gameObject()->AddComponent<GalleryGrid>();
    RectTransform* overlay = RectTransform::Create("grid_overlay_container", area);
    overlay->Stretch();
    RectTransform* container = RectTransform::Create("grid_container", area);
    container->Stretch();
    container->gameObject()->AddComponent<CanvasGroup>();
    auto* layout = container->gameObject()->AddComponent<GridLayoutGroup>();
    // Takes the gaps off first and rounds down so that the row fits: with 12 columns, (986 - 22) /
    // 12 is 80.33, so cells are 80 wide. The few units left over are shared out by the centred
    // alignment.
    const float spacing = 2, cell = std::floor((986 - spacing * (kColumns - 1)) / kColumns);
    layout->SetCellSize({cell, cell});
    layout->SetSpacing({spacing, spacing});
    layout->SetChildAlignment(TextAnchor::MiddleCenter);
    layout->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount);
    layout->SetConstraintCount(kColumns);
    grid->overlay = overlay;
    grid->barSprite = Sprite::RoundedBar({100, 100});
    grid->colours = p.highlights;
    grid->alpha = p.highlightAlpha;
    grid->cellSize = cell;
    grid->spacing = spacing;
    grid->panel = p.panel;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            RectTransform* item = RectTransform::Create("character_grid_item", container);
            // Missing rows and short rows are filled with the alphabet by cell number: on 12
            // columns, row 2, column 3 is number 27, and 27 % 26 = 1 gives "B". One byte is taken
            // per cell, so the rows must hold single-byte characters.
            std::string letter =
                r < static_cast<int>(data.letters.size()) && c < static_cast<int>(data.letters[r].size())
                    ? data.letters[r].substr(static_cast<size_t>(c), 1)
                    : std::string(1, static_cast<char>('A' + (r * kColumns + c) % 26));
            RectTransform* text = RectTransform::Create("character_text", item);
            text->Stretch();
            Label(text, letter, 50, p.letter, true);
            grid->cells.emplace_back(item);
        }
    // Cell positions come from the grid layout; bars are placed against them.
    canvas->UpdateLayout();
    for (const auto& [from, to] : data.found) {
        // Found words come from the file unchecked, and PlaceBar indexes `cells` without a bounds
        // test, so a word with an end off the board is skipped. Skipped words use up no colour.
        bool inside = std::min({from.first, from.second, to.first, to.second}) >= 0 &&
                      std::max(from.first, to.first) < kRows && std::max(from.second, to.second) < kColumns;
        if (!inside) continue;
        grid->PlaceBar(grid->NewBar(grid->NextColour()), from.first, from.second, to.first, to.second);
        ++grid->colourIndex;
    }
    for (int i = 0; i < options.extraBars; ++i) {
        // Diagonal bars of length 3 to 7, even ones going down and odd ones up. The modulo keeps
        // start plus length on the board: on 12 by 12, i = 6 has length 4 and starts at row 30 % 8
        // = 6, column 42 % 8 = 2, so it ends at (10, 6). The board must have more than 7 rows and
        // columns.
        int length = 3 + i % 5, r0 = (i * 5) % (kRows - length), c0 = (i * 7) % (kColumns - length);
        bool down = i % 2 == 0;
        grid->PlaceBar(
            grid->NewBar(p.highlights[static_cast<size_t>(i) % p.highlights.size()].WithAlpha(p.highlightAlpha)),
            down ? r0 : r0 + length, c0, down ? r0 + length : r0, c0 + length);
    }

    // A panel with a title whose group fades in and out.
    RectTransform* card = Box("fading_panel", root, 40, 1260, 480, 300);
    Fill(card, p.panelAccent, panelSprite, ImageType::Sliced)->SetRaycastTarget(false);
    card->gameObject()->AddComponent<CanvasGroup>();
    Label(Box("panel_title", card, 30, 24, 420, 60), "Panel", 46, p.text, true, TextAnchor::MiddleLeft);
    auto* body =
        Label(Box("panel_body", card, 30, 100, 420, 170), "A group that fades in and out, with wrapped text inside it.",
              30, p.textMuted, false, TextAnchor::UpperLeft);
    body->SetWrap(true);
    auto* animator = card->gameObject()->AddComponent<Animator>();
    animator->SetController(FadeController());
    animator->SetTrigger("fade");

    // A button that counts its clicks.
    RectTransform* buttonRt = Box("button", root, 560, 1260, 480, 120);
    Fill(buttonRt, p.button, panelSprite, ImageType::Sliced);
    auto* button = buttonRt->gameObject()->AddComponent<Button>();
    Label(RectTransform::Create("label", buttonRt), "Button", 46, p.buttonText, true)->rectTransform()->Stretch();
    auto* counter = Label(Box("button_count", root, 560, 1390, 480, 50), "Not clicked yet", 30, p.textMuted);
    // The listener holds a reference that can turn null, so a click after the text is gone still
    // counts but writes nothing. The count is shared, so it lives as long as the listener does.
    ObjectRef<Text> counterRef(counter);
    auto clicks = std::make_shared<int>(0);
    button->onClick.AddListener([counterRef, clicks] {
        int n = ++*clicks;
        if (Text* t = counterRef.get()) t->SetText("Clicked " + std::to_string(n) + (n == 1 ? " time" : " times"));
    });

    // A toggle with a check that fades.
    RectTransform* toggleRt = Box("toggle", root, 560, 1460, 480, 100);
    // An invisible image over the whole 480 by 100 area, so that a press on the label or the space
    // around the box switches the toggle as well.
    Fill(toggleRt, Color::Clear());
    RectTransform* box = Box("box", toggleRt, 0, 10, 80, 80);
    Fill(box, p.toggleBox, Sprite::RoundedRect({80, 80}, 18), ImageType::Sliced)->SetRaycastTarget(false);
    RectTransform* check = Box("check", box, 14, 14, 52, 52);
    auto* checkImage = Fill(check, p.toggleCheck, Sprite::RoundedRect({52, 52}, 12), ImageType::Sliced);
    checkImage->SetRaycastTarget(false);
    Label(Box("toggle_label", toggleRt, 110, 0, 370, 100), "Toggle", 40, p.text, false, TextAnchor::MiddleLeft);
    auto* toggle = toggleRt->gameObject()->AddComponent<Toggle>();
    toggle->SetIsOnWithoutNotify(true);
    toggle->SetGraphic(checkImage);

    // A filled progress bar with sparkles at its moving end.
    const float barWidth = 1000, fill = 0.62f;
    RectTransform* back = Box("progress", root, 40, 1600, barWidth, 44);
    Fill(back, p.progressBack, Sprite::RoundedBar({100, 44}), ImageType::Sliced)->SetRaycastTarget(false);
    // The fill is a rounded bar of its own, as long as the progress, so its end is as round as the track's.
    RectTransform* fillRt = Node("progress_fill", back, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {barWidth * fill, 0});
    Fill(fillRt, p.progressFill, Sprite::RoundedBar({100, 44}), ImageType::Sliced)->SetRaycastTarget(false);
    auto* percent = Label(RectTransform::Create("progress_text", back), "62%", 30, p.progressFillText, true);
    percent->rectTransform()->Stretch();
    RectTransform* sparkles =
        Node("progress_particles", back, {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {barWidth * fill, 0}, {0, 0});
    auto* particles = sparkles->gameObject()->AddComponent<ParticleSystem>();
    particles->settings.startColor = p.particle;
    particles->settings.endColor = p.particle.WithAlpha(0);
    particles->settings.rate = 40;
    auto* progress = back->gameObject()->AddComponent<GalleryProgress>();
    progress->fill = fillRt;
    progress->label = percent;
    progress->sparkles = particles;
    progress->width = barWidth;
    progress->textOnFill = p.progressFillText;
    progress->textOnBack = p.progressBackText;
    // Brings fill, label text and label colour into step before the first Update. The fraction
    // equals the first target, so the sparkles pause until the second target comes at 3 s.
    progress->Show(fill);

    // Text in several sizes, laid out by a custom row layout.
    RectTransform* row = Box("text_sizes", root, 40, 1680, 1000, 200);
    auto* rowLayout = row->gameObject()->AddComponent<RowLayout>();
    // Centres the row. The shared bottom edge comes from RowLayout itself, which does not consult
    // the alignment for the vertical axis.
    rowLayout->SetChildAlignment(TextAnchor::LowerCenter);
    for (int size : {24, 36, 48, 64, 88}) {
        RectTransform* t = RectTransform::Create("size_" + std::to_string(size), row);
        Label(t, "Aa" + std::to_string(size), size, p.text, size >= 64);
    }
    return canvas;
}

UiGalleryLayout UiGallery::Describe() {
    UiGalleryLayout out;
    GalleryGrid* grid = FindObjectOfType<GalleryGrid>();
    if (!grid) return out;
    // Cell centres are read from the layout, so pending changes are applied first.
    Canvas::UpdateAllLayouts();
    // A cell that no longer exists gives a zero vector instead of being left out, so an index in
    // the result still means the same row and column.
    for (const auto& cell : grid->cells) out.cellCenters.push_back(cell ? cell->CanvasPosition() : Vector2{});
    out.cellSize = grid->cellSize;
    out.panel = grid->panel;
    out.nextHighlight = grid->NextColour();
    // The colour after the next one, which the second selection from now will get. With a single
    // highlight it equals nextHighlight.
    out.secondHighlight =
        grid->colours[static_cast<size_t>(grid->colourIndex + 1) % grid->colours.size()].WithAlpha(grid->alpha);
    return out;
}

// Counts drags released over more than one cell; bars that Build placed are not included.
int UiGallery::selectionsMade() {
    GalleryGrid* grid = FindObjectOfType<GalleryGrid>();
    return grid ? grid->selections : 0;
}

}  // namespace engine
