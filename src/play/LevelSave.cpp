#include "play/LevelSave.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/base/SafeFile.h"
#include "engine/base/TextEncoding.h"

namespace lexigrid {
namespace {

constexpr int32_t kLargestBoardEdge = 64;

void AppendEscaped(std::string& out, std::u16string_view text) {
    out += '"';
    for (char c : engine::Utf16ToUtf8(text)) {
        auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

void AppendKey(std::string& out, const char* key) {
    out += '"';
    out += key;
    out += "\":";
}

// A node's integer value: a number, or a text holding one; 0 otherwise (and for values beyond 32 bits).
int32_t IntOf(const nlohmann::json* node) {
    if (!node) return 0;
    if (node->is_number_integer()) {
        auto v = node->get<int64_t>();
        if (node->is_number_unsigned() && node->get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) return 0;
        return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int32_t>(v);
    }
    if (node->is_number_float()) {
        double d = node->get<double>();
        return std::isfinite(d) && d >= INT32_MIN && d <= INT32_MAX ? static_cast<int32_t>(d) : 0;
    }
    if (node->is_string()) {
        const auto& s = node->get_ref<const std::string&>();
        int32_t v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return ec == std::errc() && end == s.data() + s.size() ? v : 0;
    }
    return 0;
}

std::optional<double> NumberOf(const nlohmann::json* node) {
    if (!node) return 0.0;
    if (node->is_number()) return node->get<double>();
    if (node->is_string()) {
        const auto& s = node->get_ref<const std::string&>();
        if (s.empty()) return 0.0;
        double v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec == std::errc() && end == s.data() + s.size()) return v;
        return std::nullopt;
    }
    return 0.0;
}

const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::optional<int32_t> IndexIn(int32_t value, int32_t count) {
    if (value < 0 || value >= count) return std::nullopt;
    return value;
}

std::optional<Position> ParsePosition(const std::string& text) {
    size_t hyphen = text.find('-');
    if (hyphen == std::string::npos || hyphen == 0) return std::nullopt;
    Position p;
    auto [e1, ec1] = std::from_chars(text.data(), text.data() + hyphen, p.row);
    auto [e2, ec2] = std::from_chars(text.data() + hyphen + 1, text.data() + text.size(), p.col);
    if (ec1 != std::errc() || e1 != text.data() + hyphen || ec2 != std::errc() || e2 != text.data() + text.size())
        return std::nullopt;
    return p;
}

// The saved board, or null when any part of it is missing or does not fit the grid.
std::shared_ptr<Board> ParseBoard(const nlohmann::json& node, const std::optional<std::u16string>& theme,
                                  size_t& wordCount) {
    if (!node.is_object()) return nullptr;
    const nlohmann::json* words = Member(node, "usedWords");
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
    if (!cells || !cells->is_array() || cells->size() != static_cast<size_t>(rows)) return nullptr;
    for (const auto& row : *cells) {
        if (!row.is_array() || row.size() != static_cast<size_t>(columns)) return nullptr;
        std::vector<char16_t> line;
        for (const auto& cell : row) {
            if (!cell.is_number_integer()) return nullptr;
            auto code = cell.get<int64_t>();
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
        if (text.empty() || dr < -1 || dr > 1 || dc < -1 || dc > 1 || (dr == 0 && dc == 0 && text.size() > 1))
            return nullptr;
        auto last = static_cast<int32_t>(text.size()) - 1;
        if (!board->Contains(position->row, position->col) ||
            !board->Contains(position->row + last * dr, position->col + last * dc))
            return nullptr;
        board->wordPlacements.push_back(std::make_shared<WordPlacement>(std::move(text), *position, dr, dc));
    }
    return board;
}

nlohmann::ordered_json ToOrderedJson(const LevelSave& s) {
    nlohmann::ordered_json j;
    j["SelectedModeIndex"] = s.selectedModeIndex;
    j["SelectedDifficultyIndex"] = s.selectedDifficultyIndex;
    j["ActiveModeIndex"] = s.activeModeIndex;
    j["ActiveDifficultyIndex"] = s.activeDifficultyIndex;
    j["ActiveCategoryIndex"] = s.activeCategoryIndex;
    j["ActiveBoardState"] = s.activeBoardState;
    j["ActiveSeqIndex"] = s.activeSeqIndex;
    // Through the written form, so 0.1 stays 0.1 rather than the float's full binary expansion.
    j["TimeLeft"] = std::stod(LevelSave::FormatTime(s.timeLeft));
    j["LevelsToStartBeforeAd"] = s.levelsToStartBeforeAd;
    auto& found = j["FoundWords"] = nlohmann::ordered_json::array();
    for (const auto& w : s.foundWords) found.push_back(engine::Utf16ToUtf8(w));
    if (!s.activeBoard) {
        j["ActiveBoard"] = "null";
        return j;
    }
    const Board& b = *s.activeBoard;
    j["LevelTheme"] = b.themeName ? engine::Utf16ToUtf8(*b.themeName) : "";
    nlohmann::ordered_json board;
    board["rowSize"] = b.rowSize;
    board["columnSize"] = b.columnSize;
    auto& words = board["usedWords"] = nlohmann::ordered_json::array();
    for (const auto& w : b.usedWords) words.push_back(engine::Utf16ToUtf8(w));
    auto& cells = board["boardCharacters"] = nlohmann::ordered_json::array();
    for (const auto& row : b.boardCharacters) {
        auto line = nlohmann::ordered_json::array();
        for (char16_t c : row) line.push_back(static_cast<int>(c));
        cells.push_back(std::move(line));
    }
    auto& placements = board["wordPlacements"] = nlohmann::ordered_json::array();
    for (const auto& p : b.wordPlacements) {
        if (!p) continue;
        nlohmann::ordered_json o;
        o["word"] = engine::Utf16ToUtf8(p->word);
        o["startingPosition"] = std::to_string(p->startingPosition.row) + "-" + std::to_string(p->startingPosition.col);
        o["verticalDirection"] = p->verticalDirection;
        o["horizontalDirection"] = p->horizontalDirection;
        placements.push_back(std::move(o));
    }
    j["ActiveBoard"] = std::move(board);
    return j;
}

}  // namespace

std::string LevelSave::FormatTime(float seconds) {
    // JSON has no infinities or NaN; such a time is written as 0 rather than as an unreadable file.
    if (!std::isfinite(seconds)) seconds = 0;
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::general, 7);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

std::string LevelSave::ToCompactJson() const {
    std::string out = "{";
    auto integer = [&](const char* key, int32_t v) {
        AppendKey(out, key);
        out += std::to_string(v);
        out += ',';
    };
    integer("SelectedModeIndex", selectedModeIndex);
    integer("SelectedDifficultyIndex", selectedDifficultyIndex);
    integer("ActiveModeIndex", activeModeIndex);
    integer("ActiveDifficultyIndex", activeDifficultyIndex);
    integer("ActiveCategoryIndex", activeCategoryIndex);
    integer("ActiveBoardState", activeBoardState);
    integer("ActiveSeqIndex", activeSeqIndex);
    AppendKey(out, "TimeLeft");
    out += FormatTime(timeLeft);
    out += ',';
    integer("LevelsToStartBeforeAd", levelsToStartBeforeAd);
    AppendKey(out, "FoundWords");
    out += '[';
    for (size_t i = 0; i < foundWords.size(); ++i) {
        if (i) out += ',';
        AppendEscaped(out, foundWords[i]);
    }
    out += "],";
    if (!activeBoard) {
        AppendKey(out, "ActiveBoard");
        out += "\"null\"}";
        return out;
    }
    const Board& b = *activeBoard;
    AppendKey(out, "LevelTheme");
    AppendEscaped(out, b.themeName ? *b.themeName : std::u16string());
    out += ',';
    AppendKey(out, "ActiveBoard");
    out += '{';
    integer("rowSize", b.rowSize);
    integer("columnSize", b.columnSize);
    AppendKey(out, "usedWords");
    out += '[';
    for (size_t i = 0; i < b.usedWords.size(); ++i) {
        if (i) out += ',';
        AppendEscaped(out, b.usedWords[i]);
    }
    out += "],";
    AppendKey(out, "boardCharacters");
    out += '[';
    for (size_t r = 0; r < b.boardCharacters.size(); ++r) {
        if (r) out += ',';
        out += '[';
        for (size_t c = 0; c < b.boardCharacters[r].size(); ++c) {
            if (c) out += ',';
            out += std::to_string(static_cast<int>(b.boardCharacters[r][c]));
        }
        out += ']';
    }
    out += "],";
    AppendKey(out, "wordPlacements");
    out += '[';
    bool first = true;
    for (const auto& p : b.wordPlacements) {
        if (!p) continue;
        if (!first) out += ',';
        first = false;
        out += '{';
        AppendKey(out, "word");
        AppendEscaped(out, p->word);
        out += ',';
        AppendKey(out, "startingPosition");
        out += '"' + std::to_string(p->startingPosition.row) + "-" + std::to_string(p->startingPosition.col) + "\",";
        integer("verticalDirection", p->verticalDirection);
        AppendKey(out, "horizontalDirection");
        out += std::to_string(p->horizontalDirection);
        out += '}';
    }
    out += "]}}";
    return out;
}

std::string LevelSave::ToJson() const {
    return ToOrderedJson(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool LevelSave::IsJson(std::string_view text) { return nlohmann::json::accept(text); }

std::optional<LevelSave::Read> LevelSave::Parse(std::string_view text, const Limits& limits) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("SelectedModeIndex")) return std::nullopt;
    Read r;
    r.selectedModeIndex = IndexIn(IntOf(Member(doc, "SelectedModeIndex")), limits.modeCount);
    r.selectedDifficultyIndex = IndexIn(IntOf(Member(doc, "SelectedDifficultyIndex")), limits.difficultyCount);
    r.activeModeIndex = IndexIn(IntOf(Member(doc, "ActiveModeIndex")), limits.modeCount);
    r.activeDifficultyIndex = IndexIn(IntOf(Member(doc, "ActiveDifficultyIndex")), limits.difficultyCount);
    r.activeCategoryIndex = IndexIn(IntOf(Member(doc, "ActiveCategoryIndex")), limits.categoryCount);
    r.activeBoardState = IntOf(Member(doc, "ActiveBoardState"));
    if (r.activeBoardState < 0 || r.activeBoardState > 4) r.activeBoardState = 0;
    r.activeSeqIndex = IntOf(Member(doc, "ActiveSeqIndex"));
    r.levelsToStartBeforeAd = IntOf(Member(doc, "LevelsToStartBeforeAd"));
    if (auto t = NumberOf(Member(doc, "TimeLeft")); t && std::isfinite(*t) && std::fabs(*t) < 1e7)
        r.timeLeft = static_cast<float>(*t);
    if (const nlohmann::json* theme = Member(doc, "LevelTheme"); theme && theme->is_string())
        r.levelTheme = engine::Utf8ToUtf16(theme->get_ref<const std::string&>());
    if (const nlohmann::json* found = Member(doc, "FoundWords"); found && found->is_array())
        for (const auto& w : *found)
            if (w.is_string()) r.foundWords.push_back(engine::Utf8ToUtf16(w.get_ref<const std::string&>()));
    const nlohmann::json* board = Member(doc, "ActiveBoard");
    if (!board || (board->is_string() && board->get_ref<const std::string&>() == "null")) {
        r.boardIsNull = true;
        return r;
    }
    r.activeBoard = ParseBoard(*board, r.levelTheme, r.boardWordCount);
    if (r.activeBoard && r.activeSeqIndex < 0) r.activeSeqIndex = 0;
    return r;
}

bool LevelSaveFile::Write(const std::filesystem::path& path, std::string_view text, std::string* error) {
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
    for (int i = 1; i < 1000; ++i) {
        std::filesystem::path target = path;
        target += ".unreadable-" + std::to_string(i);
        std::error_code ec;
        if (std::filesystem::exists(target, ec)) continue;
        // link + unlink never replaces an existing file, even if one appeared meanwhile.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            return target;
        }
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace lexigrid
