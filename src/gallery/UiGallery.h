#pragma once
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vector.h"

namespace engine {

class Canvas;

// A screen that shows every UI element: a 12x12 letter grid with found-word bars (one over a diagonal)
// that takes drags like the game's grid, a panel with a title and a fade, a button, a toggle, a filled
// progress bar with sparkles, and text in several sizes. Its letters and colours are in
// assets/data/ui_gallery.json.
struct UiGalleryOptions {
    bool dark = false;
    int extraBars = 0;  // more rotated bars over the grid (benchmarks)
};

// Where things are, for checks that drive the gallery by pointer and look at its pixels.
struct UiGalleryLayout {
    std::vector<Vector2> cellCenters;  // canvas units, row by row
    float cellSize = 0;
    Color panel;            // the grid's background
    Color nextHighlight;    // the bar colour the next drag gets (with its opacity)
    Color secondHighlight;  // and the one after
};

class UiGallery {
public:
    static constexpr int kRows = 12, kColumns = 12;
    // Builds the screen in the scene being built (or the active one). Returns its canvas.
    static Canvas* Build(const UiGalleryOptions& options);
    // The gallery in the loaded scenes, laid out now. Empty when there is none.
    static UiGalleryLayout Describe();
    // Drags that selected more than one cell so far.
    static int selectionsMade();
};

}  // namespace engine
