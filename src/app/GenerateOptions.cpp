/*
 * Parses the arguments of the generate command and prints its help, both driven by one table of
 * options. Each row holds a name, the name of its value, a help text and a handler that checks the
 * value and stores it in GenerateOptions. Other code may append rows to the table, but must do so
 * before parsing or printing starts. ParseGenerateOptions applies the handlers in argument order
 * and then checks the rules that span several options. Errors travel as text, with an empty string
 * meaning success.
 */
#include "app/GenerateOptions.h"

#include "engine/base/AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <sstream>
#include <thread>

#include "engine/base/TextEncoding.h"
#include "engine/base/Trim.h"
#include "puzzle/BoardCreator.h"

namespace lexigrid {

namespace {

// Larger grids make no sense on a page and only cost memory.
constexpr int32_t kMaxSide = 64;
constexpr int32_t kMaxCount = 10000;
// Also caps DefaultJobs, so the default is never above what --jobs accepts.
constexpr int kMaxJobs = 256;

// Accepts only text that is a number from first to last character: "12abc", " 12", "+12" and
// values out of T's range all give nothing. For an unsigned T a minus sign is refused too, which
// the --seed handler relies on.
template <class T>
std::optional<T> ParseNumber(const std::string& text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// One handler serves both sides of the grid through the member pointer. `name` is kept as a bare
// pointer inside the returned function, so it must outlive the table; string literals do.
std::function<std::string(GenerateOptions&, const std::string&)> Side(int32_t GenerateOptions::*field,
                                                                      const char* name) {
    return [field, name](GenerateOptions& o, const std::string& v) -> std::string {
        auto n = ParseNumber<int32_t>(v);
        if (!n || *n <= 0 || *n > kMaxSide)
            return std::string(name) + " must be a whole number from 1 to " + std::to_string(kMaxSide) + ", not '" + v +
                   "'";
        o.*field = *n;
        // Set even when the value equals the default, so that CheckGenerateLevel can refuse any
        // explicit size next to a level.
        o.sizeGiven = true;
        return {};
    };
}

// The order of the rows is the order of the help. An empty value name marks a switch that takes no
// value; its handler is still called, with an empty string.
std::vector<GenerateOption> DefaultTable() {
    return {
        {"--rows", "N", "rows of the grid (default 10)", Side(&GenerateOptions::rows, "--rows")},
        {"--cols", "N", "columns of the grid (default 10)", Side(&GenerateOptions::cols, "--cols")},
        {"--words", "a,b,c", "the words to hide (default: a sample of the game's words)",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             o.words = SplitGivenWords(v, ',');
             // --words and --words-file replace each other, so the one given last wins.
             o.wordsFile.reset();
             // Words with an inner space do not count, as they cannot be hidden: "ice cream" alone
             // fails here, while "ice cream,dog" passes and the board step deals with the first
             // word.
             const bool anyWord = std::any_of(o.words.begin(), o.words.end(),
                                              [](const std::u16string& w) { return w.find(u' ') == w.npos; });
             return anyWord ? "" : "--words lists no word (the list is comma-separated: --words cat,dog,bird)";
         }},
        {"--words-file", "FILE", "the words to hide, one per line",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             // Only the name is kept; the file is read when the boards are made, where "-" means
             // standard input.
             o.wordsFile = v;
             o.words.clear();
             return {};
         }},
        {"--filter-file", "FILE", "words that must never be readable, one per line",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             o.filterFile = v;
             return {};
         }},
        {"--algo", "NAME", BoardGeneratorChoice::NameList() + " (default classic)",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             auto generator = BoardGeneratorChoice::Named(engine::AsciiLower(v));
             if (!generator)
                 return "--algo must be " + BoardGeneratorChoice::NameList() + " (any case), not '" + v + "'";
             o.algo = *generator;
             return {};
         }},
        {"--seed", "N", "seed for reproducible boards, any 64-bit integer (board i uses N + i)",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             // Negative seeds are as good as any: they wrap around to the same 64 bits.
             if (auto n = ParseNumber<uint64_t>(v)) o.seed = *n;
             else if (auto m = ParseNumber<int64_t>(v)) o.seed = static_cast<uint64_t>(*m);
             else
                 return "--seed must be a whole number from " + std::to_string(std::numeric_limits<int64_t>::min()) +
                        " to " + std::to_string(std::numeric_limits<uint64_t>::max()) + ", not '" + v + "'";
             // By now "-1", refused by the unsigned parse, has been read as signed and stored as
             // 18446744073709551615, so both spellings are the same seed.
             return {};
         }},
        {"--fill", "LETTERS", "letters for the cells no word uses (default a-z)",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             // Only emptiness and spaces are checked here; CheckText looks at the characters
             // themselves before any board is made.
             auto letters = engine::Utf8ToUtf16(v);
             if (letters.empty()) return "--fill needs at least one letter";
             if (letters.find(u' ') != std::u16string::npos) return "--fill must not hold a space";
             o.fill = letters;
             return {};
         }},
        {"--timeout-ms", "N", "time budget of a board in milliseconds (default 2000)",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             auto n = ParseNumber<int64_t>(v);
             // Zero is a valid budget, unlike the counts and sizes, which start at 1.
             if (!n || *n < 0 || *n > 600000)
                 return "--timeout-ms must be a whole number from 0 to 600000, not '" + v + "'";
             o.timeoutMs = *n;
             return {};
         }},
        {"--format", "NAME", "text, json or svg (default text)",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             auto format = ParseBoardFormat(engine::AsciiLower(v));
             if (!format) return "--format must be text, json or svg (any case), not '" + v + "'";
             o.output.format = *format;
             return {};
         }},
        {"--solution", "", "also show where the words are (JSON always holds their placements)",
         [](GenerateOptions& o, const std::string&) -> std::string {
             o.output.solution = true;
             return {};
         }},
        {"--allow-missing", "", "print a board even when some words do not fit in it",
         [](GenerateOptions& o, const std::string&) -> std::string {
             o.allowMissing = true;
             return {};
         }},
        {"--theme", "NAME", "heading of the puzzle",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             // An empty name still sets the option, so it replaces a level's own theme instead of
             // leaving it in place.
             o.theme = engine::Utf8ToUtf16(v);
             return {};
         }},
        {"--out", "FILE",
         "write to FILE instead of standard output; SVG with --count N writes one page per board, "
         "puzzle.svg giving puzzle-1.svg ... puzzle-N.svg",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--out needs a file name";
             // Kept as given; for several SVG boards it serves as the pattern for the numbered
             // names.
             o.out = v;
             return {};
         }},
        {"--count", "N", "number of boards (default 1)",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             auto n = ParseNumber<int32_t>(v);
             if (!n || *n <= 0 || *n > kMaxCount)
                 return "--count must be a whole number from 1 to " + std::to_string(kMaxCount) + ", not '" + v + "'";
             o.count = *n;
             return {};
         }},
        {"--jobs", "N", "boards made at once (default: all cores)",
         [](GenerateOptions& o, const std::string& v) -> std::string {
             auto n = ParseNumber<int>(v);
             if (!n || *n <= 0 || *n > kMaxJobs)
                 return "--jobs must be a whole number from 1 to " + std::to_string(kMaxJobs) + ", not '" + v + "'";
             // An upper limit: no more workers are started than there are boards.
             o.jobs = *n;
             return {};
         }},
    };
}

}  // namespace

// Cuts at each separator, trims the pieces and drops the empty ones, so "cat, dog,," gives "cat"
// and "dog". Spaces inside a piece stay, and duplicates are kept for the caller to handle.
std::vector<std::u16string> SplitGivenWords(std::string_view text, char separator) {
    std::vector<std::u16string> words;
    size_t start = 0;
    // With <=, a text ending in a separator takes one more turn on an empty piece, which is
    // dropped. The last piece always moves start to size + 1, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        // The '\r' removes what Windows line endings leave behind when a file is split at '\n'.
        const std::string_view piece = engine::Trim(text.substr(start, end - start), " \t\r");
        start = end + 1;
        if (!piece.empty()) words.push_back(engine::Utf8ToUtf16(piece));
    }
    return words;
}

int DefaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the number of cores is unknown; one worker is then
    // used.
    return cores == 0 ? 1 : static_cast<int>(std::min<unsigned>(cores, kMaxJobs));
}

// Built on the first call, so static initializers in other source files can append rows whatever
// order they run in.
std::vector<GenerateOption>& GenerateOptionTable() {
    static std::vector<GenerateOption> table = DefaultTable();
    return table;
}

// Stops at the first error, leaving the options before it already applied. A repeated option runs
// its handler again, so for single values the last one counts.
std::string ParseGenerateOptions(const std::vector<std::string>& args, GenerateOptions& options) {
    const auto& table = GenerateOptionTable();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Returns at once: later arguments are not looked at and the checks across options are
            // skipped, so help works even with an incomplete command. An error in an earlier
            // argument still comes first.
            options.help = true;
            return {};
        }
        // --name=value is accepted as well as --name value.
        std::string name = arg, value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--theme=a=b" gives the value "a=b". Arguments without the
        // leading "--" are left whole.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const GenerateOption* option = nullptr;
        // The search does not stop at a match, so of two rows with the same name the later one is
        // used.
        for (const auto& o : table)
            if (o.name == name) option = &o;
        if (!option)
            return arg.rfind("-", 0) == 0 ? "unknown option '" + arg + "'" : "unexpected argument '" + arg + "'";
        if (option->valueName.empty()) {
            // Even "--solution=" with nothing after the sign is refused.
            if (inlineValue) return name + " takes no value";
        } else if (!inlineValue) {
            if (i + 1 >= args.size()) return name + " needs a value (" + option->valueName + ")";
            // The next argument is taken whatever it looks like, which lets "--seed -5" and "--out
            // -" work. Advancing i keeps it from being read as an option itself.
            value = args[++i];
        }
        if (auto error = option->apply(options, value); !error.empty()) return error;
    }
    // Checked after the loop because --format, --count and --out may come in any order. The
    // command dereferences the output name when it writes one file per board, so it must be set by
    // then.
    if (options.output.format == BoardFormat::Svg && options.count > 1 && !options.out)
        return "several SVG boards need --out (one file each)";
    return CheckGenerateLevel(options);
}

namespace {

// One option of the help: its name in a column of its own, its text wrapped to fit 80 columns.
void PrintOption(std::ostream& out, const std::string& name, const std::string& help) {
    constexpr size_t kIndent = 24, kWidth = 80;
    std::string line = "  " + name;
    // Pads the name to column 24, or by two spaces if it is longer: a 30-character name makes a
    // line of 34, and only the first row of its help starts that far right.
    line.resize(std::max(line.size() + 2, kIndent), ' ');
    size_t start = 0;
    bool first = true;
    while (start < help.size()) {
        const size_t room = kWidth - (first ? line.size() : kIndent);
        size_t end = help.size();
        if (end - start > room) {
            // The search includes position start + room, so a word ending exactly at the margin
            // still fits. Without a space in this stretch the text is cut at the margin, which
            // also guarantees progress.
            end = help.rfind(' ', start + room);
            if (end == std::string::npos || end <= start) end = start + room;
        }
        out << (first ? line : std::string(kIndent, ' ')) << help.substr(start, end - start) << "\n";
        first = false;
        // Drops the spaces at the break so the next row starts with a word. After the last piece
        // nothing is found and the loop ends.
        start = help.find_first_not_of(' ', end);
        if (start == std::string::npos) break;
    }
}

}  // namespace

// The number of places comes from the constant, but the 3x3 and single-row examples are fixed
// text; check them again if that constant changes.
std::string GenerateUsage() {
    std::ostringstream out;
    out << "Usage: lexigrid generate [options]\n\n"
        << "Prints a hidden-word puzzle: the grid and the words to find. Exits with 1 when\n"
        << "a board could not hold every word (unless --allow-missing), 2 on bad input.\n"
        << "The classic generator places a word only where it has at least " << BoardCreator::kPlacementCandidates
        << " places (a\n"
        << "start cell and a direction) in the grid: a 3x3 grid or a single row holds no\n"
        << "3-letter word that way, --algo linescan50 or a larger grid does.\n\nOptions:\n";
    for (const auto& o : GenerateOptionTable())
        PrintOption(out, o.name + (o.valueName.empty() ? "" : " " + o.valueName), o.help);
    // Has no row in the table because ParseGenerateOptions handles it directly, so it is added by
    // hand.
    PrintOption(out, "--help", "show this help");
    return out.str();
}

}  // namespace lexigrid
