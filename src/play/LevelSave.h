#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "puzzle/Board.h"

namespace lexigrid {

// The level in progress as the save text holds it: written by the controller's Save, read back by its
// LoadSave. Reading goes into this record first and keeps only values the game can use; the controller
// then takes what is there.
struct LevelSave {
    // Written as the Save text's members, in this order.
    int32_t selectedModeIndex = 0;
    int32_t selectedDifficultyIndex = 0;
    int32_t activeModeIndex = -1;
    int32_t activeDifficultyIndex = -1;
    int32_t activeCategoryIndex = -1;
    int32_t activeBoardState = 0;
    int32_t activeSeqIndex = 0;
    float timeLeft = 0;
    int32_t levelsToStartBeforeAd = 0;
    std::vector<std::u16string> foundWords;
    std::shared_ptr<Board> activeBoard;  // null: written as the text "null"

    // The table sizes a read value must fit.
    struct Limits {
        int32_t modeCount = 0, difficultyCount = 0, categoryCount = 0;
    };
    // What a read found usable. Indexes outside the tables, a board that does not hold together and a
    // time that is not a number are left out (unset), never clamped into something else.
    struct Read {
        std::optional<int32_t> selectedModeIndex, selectedDifficultyIndex, activeModeIndex, activeDifficultyIndex,
            activeCategoryIndex;
        int32_t activeBoardState = 0;
        int32_t activeSeqIndex = 0;
        int32_t levelsToStartBeforeAd = 0;
        std::optional<float> timeLeft;
        std::optional<std::u16string> levelTheme;
        std::vector<std::u16string> foundWords;
        bool boardIsNull = false;            // ActiveBoard was the text "null"
        std::shared_ptr<Board> activeBoard;  // set only when the board is complete and consistent
        size_t boardWordCount = 0;           // usedWords of the saved board, usable or not
    };

    // The regular save file's text: compact, members in order, strings escaped only where JSON
    // requires it (quotes, backslashes, control characters), everything else raw UTF-8.
    std::string ToCompactJson() const;
    // The daily challenge's text: the same members through the standard JSON writer.
    std::string ToJson() const;

    // Absent when the text is not a JSON object or has no SelectedModeIndex (nothing is restored then).
    static std::optional<Read> Parse(std::string_view text, const Limits& limits);
    // True when `text` is a JSON document at all (a file that is not is moved aside, not overwritten).
    static bool IsJson(std::string_view text);

    // A time as the save writes it: decimal, general format, up to 7 significant digits.
    static std::string FormatTime(float seconds);
};

// Writing and reading the save file.
class LevelSaveFile {
public:
    // Replaces `path` with `text` through the engine's safe writer (a unique temporary sibling, created
    // exclusively, made durable, then renamed over the target), so a crash at any moment leaves the old
    // or the new text; anything but a regular file at `path` is refused. False with `error` set on
    // failure (the target untouched).
    static bool Write(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
    // The save's text, or none: when there is no save (error stays empty), or when it cannot be read or
    // is not a regular file (a link or a FIFO planted there is refused, never followed or waited on).
    static std::optional<std::string> Read(const std::filesystem::path& path, std::string* error = nullptr);
    // Moves an unreadable save next to itself under a name not yet used; returns the new path.
    static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path);
};

}  // namespace lexigrid
