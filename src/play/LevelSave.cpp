/*
 * Turns a level's save record into JSON text and back, and moves that text to and from disk. Both
 * written forms share one member list, WriteMembers. Parse checks each value by itself and leaves
 * an unusable one unset or at a default, while ParseBoard takes a board whole or not at all. The
 * indexes Parse returns have been checked against the caller's limits, so they can be used as
 * subscripts into tables of those sizes. LevelSaveFile's Write and Read turn exceptions into a
 * failed result with an error text.
 */
#include "play/LevelSave.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/NumberText.h"
#include "puzzle/BoardLayout.h"

#include "engine/base/JsonTextWriter.h"
#include "engine/base/SafeFile.h"
#include "engine/base/TextEncoding.h"

namespace lexigrid {
namespace {

// Bounds a saved grid before its cells are read, to 64 by 64, or 4096 cells.
constexpr int32_t kLargestBoardEdge = 64;

// A node's integer value: a number, or a text holding one; 0 otherwise (and for values beyond 32 bits).
int32_t IntOf(const nlohmann::json* node) {
    if (!node) return 0;
    if (node->is_number_integer()) {
        auto v = node->get<int64_t>();
        // Tested apart from the signed range: 18446744073709551615 would come out of the int64_t
        // conversion as -1 and pass for a valid value.
        if (node->is_number_unsigned() && node->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return 0;
        return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int32_t>(v);
    }
    if (node->is_number_float()) {
        double d = node->get<double>();
        // The range is tested before the cast, since casting a double that does not fit is
        // undefined. The fraction is dropped, so 3.9 gives 3.
        return std::isfinite(d) && d >= INT32_MIN && d <= INT32_MAX ? static_cast<int32_t>(d) : 0;
    }
    if (node->is_string()) {
        const auto& s = node->get_ref<const std::string&>();
        int32_t v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole text must be the number: "12" gives 12, but "12a", " 12" and an empty text
        // give 0.
        return ec == std::errc() && end == s.data() + s.size() ? v : 0;
    }
    return 0;
}

// Tells a missing number from an unreadable one. No node, an empty text or another type gives 0,
// while a text that is not a number gives nothing, so that Parse leaves the time unset and Restore
// uses the difficulty's starting time.
std::optional<double> NumberOf(const nlohmann::json* node) {
    if (!node) return 0.0;
    if (node->is_number()) return node->get<double>();
    if (node->is_string()) {
        const auto& s = node->get_ref<const std::string&>();
        if (s.empty()) return 0.0;
        double v = 0;
        auto [end, ec] = engine::NumberText::Read(s.data(), s.data() + s.size(), v);
        if (ec == std::errc() && end == s.data() + s.size()) return v;
        return std::nullopt;
    }
    return 0.0;
}

const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    // Points into the document, so the result must not outlive it.
    return it == object.end() ? nullptr : &*it;
}

std::optional<int32_t> IndexIn(int32_t value, int32_t count) {
    // With a count of 0 no value passes. The -1 written for "no active row" is turned into an
    // unset index here.
    if (value < 0 || value >= count) return std::nullopt;
    return value;
}

std::optional<Position> ParsePosition(const std::string& text) {
    // The text is row, hyphen, column: "3-12" gives row 3, column 12. A hyphen at the front is
    // refused, which rules out negative rows; a negative column such as "3--2" gets through and is
    // left to ParseBoard's check against the grid.
    size_t hyphen = text.find('-');
    if (hyphen == std::string::npos || hyphen == 0) return std::nullopt;
    Position p;
    auto [e1, ec1] = std::from_chars(text.data(), text.data() + hyphen, p.row);
    auto [e2, ec2] = std::from_chars(text.data() + hyphen + 1, text.data() + text.size(), p.col);
    // Each number must fill its side of the hyphen, so "3-" and "3-4x" are refused.
    if (ec1 != std::errc() || e1 != text.data() + hyphen || ec2 != std::errc() || e2 != text.data() + text.size())
        return std::nullopt;
    return p;
}

// Whether the cells of a placement spell its word, in either reading.
bool ReadsItsWord(const Board& board, const WordPlacement& p) {
    // Reads cells without a bounds check of its own, so both ends of the placement must already be
    // known to lie on the board. Both readings are followed in one pass: CAT over the cells T, A,
    // C fails forward at the first letter but holds backward to the end.
    const auto n = static_cast<int32_t>(p.word.size());
    bool forward = true, backward = true;
    for (int32_t k = 0; k < n && (forward || backward); ++k) {
        const Position cell = p.CellAt(k);
        const char16_t letter = board.At(cell.row, cell.col);
        forward = forward && letter == p.word[static_cast<size_t>(k)];
        backward = backward && letter == p.word[static_cast<size_t>(n - 1 - k)];
    }
    return forward || backward;
}

// The saved board, or null when any part of it is missing, does not fit the grid or no longer spells its
// words.
std::shared_ptr<Board> ParseBoard(const nlohmann::json& node, const std::optional<std::u16string>& theme,
                                  size_t& wordCount, bool& misspelt) {
    if (!node.is_object()) return nullptr;
    const nlohmann::json* words = Member(node, "usedWords");
    // Counted before anything can be refused, so that the caller knows the word count even when no
    // board comes back.
    if (words && words->is_array()) wordCount = words->size();
    int32_t rows = IntOf(Member(node, "rowSize")), columns = IntOf(Member(node, "columnSize"));
    if (rows < 1 || columns < 1 || rows > kLargestBoardEdge || columns > kLargestBoardEdge) return nullptr;
    auto board = std::make_shared<Board>();
    board->rowSize = rows;
    board->columnSize = columns;
    board->themeName = theme;
    if (!words || !words->is_array()) return nullptr;
    for (const auto& w : *words) {
        if (!w.is_string()) return nullptr;
        board->usedWords.push_back(engine::Utf8ToUtf16(w.get_ref<const std::string&>()));
    }
    const nlohmann::json* cells = Member(node, "boardCharacters");
    // The grid must match the stated size exactly, because later lookups trust rowSize and
    // columnSize.
    if (!cells || !cells->is_array() || cells->size() != static_cast<size_t>(rows)) return nullptr;
    for (const auto& row : *cells) {
        if (!row.is_array() || row.size() != static_cast<size_t>(columns)) return nullptr;
        std::vector<char16_t> line;
        for (const auto& cell : row) {
            if (!cell.is_number_integer()) return nullptr;
            auto code = cell.get<int64_t>();
            // Each cell is one UTF-16 unit from 1 to 65535; 0 is refused.
            if (code < 1 || code > 0xFFFF) return nullptr;
            line.push_back(static_cast<char16_t>(code));
        }
        board->boardCharacters.push_back(std::move(line));
    }
    const nlohmann::json* placements = Member(node, "wordPlacements");
    if (!placements || !placements->is_array()) return nullptr;
    for (const auto& p : *placements) {
        if (!p.is_object()) return nullptr;
        const nlohmann::json* word = Member(p, "word");
        const nlohmann::json* start = Member(p, "startingPosition");
        if (!word || !word->is_string() || !start || !start->is_string()) return nullptr;
        auto position = ParsePosition(start->get_ref<const std::string&>());
        if (!position) return nullptr;
        int32_t dr = IntOf(Member(p, "verticalDirection")), dc = IntOf(Member(p, "horizontalDirection"));
        std::u16string text = engine::Utf8ToUtf16(word->get_ref<const std::string&>());
        // Steps are -1, 0 or 1. A placement that does not move is accepted only for a single
        // letter, as a longer word would lie wholly on one cell.
        if (text.empty() || dr < -1 || dr > 1 || dc < -1 || dc > 1 || (dr == 0 && dc == 0 && text.size() > 1))
            return nullptr;
        auto placement = std::make_shared<WordPlacement>(std::move(text), *position, dr, dc);
        const Position end = placement->EndCell();
        // The path is straight, so with both ends on the board the cells between them are on it
        // too. ReadsItsWord depends on this.
        if (!board->Contains(position->row, position->col) || !board->Contains(end.row, end.col)) return nullptr;
        board->wordPlacements.push_back(std::move(placement));
    }
    // A board whose letters no longer spell a placed word could never be finished.
    for (const auto& p : board->wordPlacements)
        if (!ReadsItsWord(*board, *p)) {
            misspelt = true;
            return nullptr;
        }
    return board;
}

// The save's members in their order, written once for both texts. LevelTheme is there only with a
// board, just before it.
void WriteMembers(const LevelSave& s, engine::JsonTextWriter& w, bool standard) {
    w.BeginObject(nullptr);
    w.Int("SelectedModeIndex", s.selectedModeIndex);
    w.Int("SelectedDifficultyIndex", s.selectedDifficultyIndex);
    w.Int("ActiveModeIndex", s.activeModeIndex);
    w.Int("ActiveDifficultyIndex", s.activeDifficultyIndex);
    w.Int("ActiveCategoryIndex", s.activeCategoryIndex);
    w.Int("ActiveBoardState", s.activeBoardState);
    w.Int("ActiveSeqIndex", s.activeSeqIndex);
    // The standard writer's number form, through the written one, so 0.1 stays 0.1 rather than the
    // float's full binary expansion.
    const std::string time = LevelSave::FormatTime(s.timeLeft);
    // The two texts can differ in form: a time of 90 is "90" in the compact one and "90.0" in the
    // standard one.
    w.Raw("TimeLeft", standard ? nlohmann::json(std::stod(time)).dump() : time);
    w.Int("LevelsToStartBeforeAd", s.levelsToStartBeforeAd);
    w.Words("FoundWords", s.foundWords);
    if (!s.activeBoard) {
        // This is a JSON string holding the word null, not the JSON literal. Parse looks for that
        // string; a literal null would be taken for an unusable board.
        w.Raw("ActiveBoard", "\"null\"");
    } else {
        const Board& b = *s.activeBoard;
        // A board without a theme gets an empty text, which ShowTheme treats as no theme.
        w.Text("LevelTheme", b.themeName ? *b.themeName : std::u16string());
        w.BeginObject("ActiveBoard");
        WriteBoardLayout(b, w);
        w.EndObject();
    }
    w.EndObject();
}

std::string SaveText(const LevelSave& s, engine::JsonTextWriter::Strings strings) {
    std::string out;
    engine::JsonTextWriter writer(out, strings);
    // The string style also selects the number form of the time, so the two cannot be mixed.
    WriteMembers(s, writer, strings == engine::JsonTextWriter::Strings::Standard);
    return out;
}

}  // namespace

std::string LevelSave::FormatTime(float seconds) {
    // JSON has no infinities or NaN; such a time is written as 0 rather than as an unreadable file.
    if (!std::isfinite(seconds)) seconds = 0;
    return engine::NumberText::General(seconds, 7);
}

std::string LevelSave::ToCompactJson() const { return SaveText(*this, engine::JsonTextWriter::Strings::Minimal); }

std::string LevelSave::ToJson() const { return SaveText(*this, engine::JsonTextWriter::Strings::Standard); }

// Accepts more than Parse does: a bare number or an array is JSON too, though it can never be a
// save.
bool LevelSave::IsJson(std::string_view text) { return nlohmann::json::accept(text); }

std::optional<LevelSave::Read> LevelSave::Parse(std::string_view text, const Limits& limits) {
    // With exceptions switched off, a broken text yields a discarded value, which is tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("SelectedModeIndex")) return std::nullopt;
    Read r;
    r.selectedModeIndex = IndexIn(IntOf(Member(doc, "SelectedModeIndex")), limits.modeCount);
    r.selectedDifficultyIndex = IndexIn(IntOf(Member(doc, "SelectedDifficultyIndex")), limits.difficultyCount);
    r.activeModeIndex = IndexIn(IntOf(Member(doc, "ActiveModeIndex")), limits.modeCount);
    r.activeDifficultyIndex = IndexIn(IntOf(Member(doc, "ActiveDifficultyIndex")), limits.difficultyCount);
    r.activeCategoryIndex = IndexIn(IntOf(Member(doc, "ActiveCategoryIndex")), limits.categoryCount);
    r.activeBoardState = IntOf(Member(doc, "ActiveBoardState"));
    // Restore casts this number straight to BoardState, so anything outside 0 to 4 becomes 0 here.
    if (r.activeBoardState < 0 || r.activeBoardState > 4) r.activeBoardState = 0;
    r.activeSeqIndex = IntOf(Member(doc, "ActiveSeqIndex"));
    r.levelsToStartBeforeAd = IntOf(Member(doc, "LevelsToStartBeforeAd"));
    // An unreadable time, or one of ten million seconds or more either way, stays unset. Negative
    // times within that range are kept.
    if (auto t = NumberOf(Member(doc, "TimeLeft")); t && std::isfinite(*t) && std::fabs(*t) < 1e7)
        r.timeLeft = static_cast<float>(*t);
    if (const nlohmann::json* theme = Member(doc, "LevelTheme"); theme && theme->is_string())
        r.levelTheme = engine::Utf8ToUtf16(theme->get_ref<const std::string&>());
    // Entries that are not text are skipped one by one, whereas one such entry in the board's
    // usedWords makes the whole board unusable.
    if (const nlohmann::json* found = Member(doc, "FoundWords"); found && found->is_array())
        for (const auto& w : *found)
            if (w.is_string()) r.foundWords.push_back(engine::Utf8ToUtf16(w.get_ref<const std::string&>()));
    const nlohmann::json* board = Member(doc, "ActiveBoard");
    // A missing member counts the same as the text "null": there was no board, rather than a
    // damaged one.
    if (!board || (board->is_string() && board->get_ref<const std::string&>() == "null")) {
        r.boardIsNull = true;
        return r;
    }
    // LevelTheme must have been read by now, because it is stored outside the board's node and
    // handed in.
    r.activeBoard = ParseBoard(*board, r.levelTheme, r.boardWordCount, r.boardMisspelt);
    // Only the lower end is corrected here; an index past the last word is left for SkipFoundWords
    // to clamp.
    if (r.activeBoard && r.activeSeqIndex < 0) r.activeSeqIndex = 0;
    return r;
}

namespace {

// Whether the regular file at path holds exactly text (read only when the size agrees).
bool HoldsAlready(const std::filesystem::path& path, std::string_view text) {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link never counts as holding the text and the
    // write goes on to ReplaceOwn.
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)) ||
        std::filesystem::file_size(path, ec) != text.size() || ec)
        return false;
    try {
        return engine::SafeFile::ReadAll(path.string()) == text;
    } catch (const std::exception&) {
        // A file that cannot be read is treated as different, so the caller goes on to write and
        // reports any real trouble from there.
        return false;
    }
}

}  // namespace

bool LevelSaveFile::Write(const std::filesystem::path& path, std::string_view text, std::string* error) {
    // Quitting saves more than once with nothing changed in between; a save the file already holds
    // (and was made durable when written) is not written again, sparing the waits for the disk.
    if (HoldsAlready(path, text)) return true;
    try {
        engine::SafeFile::ReplaceOwn(path, text);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

std::optional<std::string> LevelSaveFile::Read(const std::filesystem::path& path, std::string* error) {
    try {
        return engine::SafeFile::ReadOwn(path);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::optional<std::filesystem::path> LevelSaveFile::MoveAside(const std::filesystem::path& path) {
    auto moved = engine::SafeFile::MoveAside(path.string(), "unreadable");
    if (!moved) return std::nullopt;
    return std::filesystem::path(*moved);
}

}  // namespace lexigrid
