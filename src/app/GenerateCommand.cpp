// lexigrid generate: puzzles on paper or for other programs, made by the game's own generators.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/CommandRegistry.h"
#include "app/GenerateLevel.h"
#include "app/GenerateOptions.h"
#include "app/OrderedWork.h"
#include "app/WordSampler.h"
#include "app/WorkerCrew.h"
#include "engine/base/Debug.h"
#include "engine/base/SafeFile.h"
#include "engine/base/TextEncoding.h"
#include "engine/core/Application.h"
#include "puzzle/AttemptBudget.h"
#include "puzzle/BoardCreator.h"
#include "puzzle/BoardGeneratorChoice.h"
#include "puzzle/BoardWriter.h"
#include "puzzle/FilterWordIndex.h"
#include "puzzle/RandomSource.h"
#include "words/CellText.h"
#include "words/FilterWordMatcher.h"
#include "words/LexigridData.h"
#include "words/TextResource.h"

namespace lexigrid {

namespace {

constexpr int kFailure = 1;

struct CommandError {
    int status;
    std::string message;
};

// Word lists are small text files; a device or a huge file would only hang the command.
constexpr std::uintmax_t kMaxListBytes = 64u << 20;

// "-": the list comes through a pipe, with the same size limit as a file.
std::string ReadStandardInput(const char* what) {
    std::string data;
    char buffer[64 * 1024];
    while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
        data.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
        if (data.size() > kMaxListBytes)
            throw CommandError{kUsageError,
                               std::string("cannot read ") + what + " from standard input: larger than 64 MiB"};
    }
    if (std::cin.bad()) throw CommandError{kUsageError, std::string("cannot read ") + what + " from standard input"};
    return data;
}

// A binary file would put NULs and replacement characters into the grid and break the SVG.
// Editors save a byte-order mark at the start of a file; it is not part of the first word.
std::string TextOnly(std::string text, const char* what, const std::string& from) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    if (!engine::IsUtf8Text(text))
        throw CommandError{kUsageError, std::string("cannot read ") + what + " " + from +
                                            ": not UTF-8 text (a binary file or another encoding)"};
    return text;
}

std::string ReadFile(const std::string& path, const char* what) {
    if (path == "-") return TextOnly(ReadStandardInput(what), what, "from standard input");
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error))
        throw CommandError{kUsageError, std::string("cannot read ") + what + " '" + path + "': not a regular file"};
    if (const auto size = std::filesystem::file_size(path, error); !error && size > kMaxListBytes)
        throw CommandError{kUsageError, std::string("cannot read ") + what + " '" + path + "': larger than 64 MiB"};
    std::string text;
    try {
        text = engine::SafeFile::ReadAll(path);
    } catch (const std::exception& e) {
        throw CommandError{kUsageError, std::string("cannot read ") + what + " '" + path + "': " + e.what()};
    }
    return TextOnly(std::move(text), what, "'" + path + "'");
}

std::vector<std::u16string> WordsOf(const std::string& text) {
    return LexigridData::ParseCategoryWords(text, '\n', FilterWordMatcher(), std::numeric_limits<int32_t>::max());
}

// Without --words: the game's most used words, else the small sample list.
std::vector<std::u16string> DefaultWordPool() {
    if (auto text = TextResource::Load("WordLevels/LexigridMostUsed")) {
        auto words = WordsOf(*text);
        if (!words.empty()) return words;
    }
    const auto sample = engine::Application::assetsPath() / "data" / "sample_words.txt";
    if (std::filesystem::exists(sample)) {
        auto words = WordsOf(ReadFile(sample.string(), "the sample word list"));
        if (!words.empty()) return words;
    }
    throw CommandError{kUsageError, "no word list found; give --words or --words-file"};
}

std::vector<std::u16string> FilterList(const GenerateOptions& options) {
    if (options.filterFile) return LexigridData::ParseFilterWords(ReadFile(*options.filterFile, "the filter file"));
    if (auto text = TextResource::Load("WordLevels/FilterWords")) return LexigridData::ParseFilterWords(*text);
    return {};
}

bool AllUpperCase(const std::vector<std::u16string>& words) {
    for (const auto& w : words)
        for (char16_t c : w)
            if (engine::ToUpper(c) != c || engine::ToLower(c) == c) return false;
    return !words.empty();
}

std::string Joined(const std::vector<std::u16string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : ", ") + engine::Utf16ToUtf8(w);
    return out;
}

// The grid and the word list show upper case, so "DOG" and "dog" are one word: the first is kept.
std::vector<std::u16string> UniqueIgnoringCase(std::vector<std::u16string> words) {
    std::vector<std::u16string> kept, seen;
    for (auto& w : words) {
        std::u16string key = engine::ToLower(w);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(std::move(key));
        kept.push_back(std::move(w));
    }
    return kept;
}

// The given words a board leaves out, by why; any of them fails the command unless --allow-missing
// (a puzzle that silently lacks a word asked for is not what was asked for).
class LeftOutWords {
public:
    // Keeps the words `usable` accepts; the others are left out for `why(word)`.
    template <typename Usable, typename Why>
    std::vector<std::u16string> Keep(std::vector<std::u16string> words, Usable usable, Why why) {
        std::vector<std::u16string> kept;
        for (auto& w : words) {
            if (usable(w)) {
                kept.push_back(std::move(w));
                continue;
            }
            const std::string reason = why(w);
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == reason; });
            if (group == groups.end()) group = groups.insert(groups.end(), {reason, {}});
            group->second.push_back(std::move(w));
        }
        return kept;
    }

    // Says which words are left out: a failure unless --allow-missing (always when none is left).
    void Report(const GenerateOptions& options, bool noneLeft) const {
        if (groups.empty()) return;
        std::string which;
        for (const auto& [reason, words] : groups)
            which += (which.empty() ? "" : "; ") + Joined(words) + " (" + reason + ")";
        which = "could not place " + which;
        if (noneLeft) throw CommandError{kFailure, which};
        if (!options.allowMissing)
            throw CommandError{kFailure, which + "; --allow-missing prints the board without them"};
        std::cerr << "lexigrid generate: " << which << "\n";
    }

private:
    std::vector<std::pair<std::string, std::vector<std::u16string>>> groups;
};

// A word is made of letters of the fill alphabet's script: its own letters (in either case), or any
// cased letter when the alphabet is one of cased letters. Digits, apostrophes and hyphens would stand
// out among the fill letters and give the word away.
std::function<bool(const std::u16string&)> FillLetters(const GenerateOptions& options) {
    std::u16string alphabet = options.fill.value_or(u"abcdefghijklmnopqrstuvwxyz");
    auto cased = [](char16_t c) { return engine::ToUpper(c) != engine::ToLower(c); };
    const bool casedAlphabet = std::any_of(alphabet.begin(), alphabet.end(), cased);
    return [alphabet = std::move(alphabet), casedAlphabet, cased](const std::u16string& w) {
        return std::all_of(w.begin(), w.end(), [&](char16_t c) {
            return alphabet.find(c) != std::u16string::npos ||
                   alphabet.find(engine::ToLower(c)) != std::u16string::npos ||
                   alphabet.find(engine::ToUpper(c)) != std::u16string::npos || (casedAlphabet && cased(c));
        });
    };
}

// Why a word can never be placed in the grid, empty when it can: longer than both sides, or, for the
// classic creator, with fewer places than the candidates it weighs before placing a word. Said at once
// instead of after the whole time budget.
std::string NeverFits(const std::u16string& word, const GenerateOptions& options) {
    const auto side = static_cast<size_t>(std::max(options.rows, options.cols));
    if (word.size() > side) return "longer than the grid's " + std::to_string(side) + " cells";
    if (options.algo != BoardGenerator::Classic) return {};
    const int64_t places = BoardCreator::PlacesOnEmptyGrid(options.rows, options.cols, word.size());
    if (places >= BoardCreator::kPlacementCandidates) return {};
    return "a " + std::to_string(options.rows) + "x" + std::to_string(options.cols) + " grid has " +
           std::to_string(places) + " places for it, the classic generator needs " +
           std::to_string(BoardCreator::kPlacementCandidates) + "; try a larger grid or --algo linescan50";
}

// A hint for a board that holds no word at all.
std::string WhyNoneFits(const GenerateOptions& options) {
    if (options.algo != BoardGenerator::Classic) return {};
    return "; the classic generator places a word only where at least " +
           std::to_string(BoardCreator::kPlacementCandidates) +
           " places fit it: try a larger grid or --algo linescan50";
}

std::string NumberedPath(const std::string& path, int index) {
    std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "-" + std::to_string(index) + p.extension().string())).string();
}

// "-" (and no --out) is standard output; see OutputFile for what other names get.
void Write(const std::string& path, const std::string& text) {
    try {
        engine::OutputFile::WriteAll(path, text);
    } catch (const std::exception& e) {
        throw CommandError{kFailure, e.what()};
    }
}

// Text from the command line or a file must fit one letter per cell and hold no control character.
void CheckText(const std::vector<std::u16string>& words, const GenerateOptions& options) {
    for (const auto& w : words)
        if (auto problem = CellText::WordProblem(w); !problem.empty())
            throw CommandError{kUsageError, "the word '" + CellText::Printable(w) + "' cannot be hidden: " + problem};
    if (options.fill)
        if (auto problem = CellText::WordProblem(*options.fill); !problem.empty())
            throw CommandError{kUsageError, "--fill '" + CellText::Printable(*options.fill) + "' " + problem};
    if (options.theme)
        if (auto problem = CellText::HeadingProblem(*options.theme); !problem.empty())
            throw CommandError{kUsageError, "--theme '" + CellText::Printable(*options.theme) + "' " + problem};
}

// Where the pages go, page by page as they complete; see OutputFile for what each kind of name gets.
class PageOutput {
public:
    explicit PageOutput(const std::optional<std::string>& path)
        : where(path && *path != engine::OutputFile::kStandardOutput ? "'" + *path + "'" : "standard output") {
        Guard([&] { file.emplace(path.value_or(engine::OutputFile::kStandardOutput)); });
    }

    void Write(const std::string& bytes) {
        Guard([&] { file->Write(bytes); });
    }

    void Finish() {
        Guard([&] { file->Commit(); });
    }

private:
    template <typename F>
    void Guard(F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            throw CommandError{kFailure, "cannot write to " + where + ": " + e.what()};
        }
    }

    std::string where;
    std::optional<engine::OutputFile> file;
};

// The generators share one filter index per list, built by the first board that asks while the other
// workers wait for it. Built beside the checks of the words instead, it is ready when the boards start
// (one board gains nothing from it).
std::jthread PrepareFilterIndex(const std::vector<std::u16string>& filter, const GenerateOptions& options) {
    if (filter.empty() || options.level.requested() || options.count <= 1) return {};
    try {
        return std::jthread([&filter] { FilterWordIndex::For(filter); });
    } catch (const std::system_error&) {
        return {};  // no thread to spare: the first board builds it
    }
}

// One board's output and what the command says about it, handed over in board order.
struct GeneratedPage {
    std::string page;
    std::string warning;
};

int Generate(const GenerateOptions& options) {
    // Started first: the threads come up while the lists are read and checked.
    WorkerCrew crew(std::min(options.jobs, options.count));
    std::vector<std::u16string> given = options.words;
    if (options.wordsFile) {
        given = SplitGivenWords(ReadFile(*options.wordsFile, "the words file"), '\n');
        if (given.empty()) throw CommandError{kUsageError, "'" + *options.wordsFile + "' holds no word"};
    }
    // More words than cells can never all be hidden; refused before any work that grows with the list.
    const auto cells = static_cast<size_t>(options.rows) * static_cast<size_t>(options.cols);
    if (given.size() > cells)
        throw CommandError{kUsageError, std::to_string(given.size()) + " words cannot all be hidden in a " +
                                            std::to_string(options.rows) + "x" + std::to_string(options.cols) +
                                            " grid; give at most " + std::to_string(cells)};
    CheckText(given, options);
    const auto filter = FilterList(options);
    const std::jthread filterIndex = PrepareFilterIndex(filter, options);
    const FilterWordMatcher matcher(filter);
    if (!given.empty()) {
        LeftOutWords leftOut;
        given = UniqueIgnoringCase(std::move(given));
        given = leftOut.Keep(
            std::move(given), [](const std::u16string& w) { return w.find(u' ') == std::u16string::npos; },
            [](const std::u16string&) { return "holds a space"; });
        given = leftOut.Keep(std::move(given), FillLetters(options),
                             [](const std::u16string&) { return "not letters of the fill alphabet"; });
        // A word holding a filter word could never be placed; say so rather than wait for the budget.
        given = leftOut.Keep(
            std::move(given), [&](const std::u16string& w) { return !matcher.ContainsAny(w); },
            [](const std::u16string&) { return "holds a filter word"; });
        given = leftOut.Keep(
            std::move(given), [&](const std::u16string& w) { return NeverFits(w, options).empty(); },
            [&](const std::u16string& w) { return NeverFits(w, options); });
        leftOut.Report(options, given.empty());
    }
    std::vector<std::u16string> pool;
    if (given.empty() && !options.level.requested()) {
        for (auto& w : DefaultWordPool())
            if (!matcher.ContainsAny(w)) pool.push_back(std::move(w));
    }
    const WordSampler sampler(pool, options.rows, options.cols);
    if (given.empty() && !options.level.requested() && sampler.empty())
        throw CommandError{kUsageError, "no word of the list fits a " + std::to_string(options.rows) + "x" +
                                            std::to_string(options.cols) + " grid"};

    const uint64_t baseSeed = options.seed.value_or(RandomSource::ClockSeed());
    const bool separateFiles = options.output.format == BoardFormat::Svg && options.count > 1;
    // The game's levels are built from shared content with a shared word generator, in board order.
    LevelSequence levels(options, baseSeed);

    // Tells this run's board settings from those a thread kept from an earlier run.
    static std::atomic<uint64_t> runs{0};
    const uint64_t run = ++runs;

    // Board i depends only on the seed and i, so any number of workers makes the same boards. `out`
    // holds an earlier board's page: its buffer is written over.
    auto produce = [&](int32_t i, GeneratedPage& out) {
        Random random(LevelSeed(baseSeed + static_cast<uint64_t>(i), options.level));
        // Each thread keeps its settings from board to board, so the filter list is copied once per
        // thread and run rather than once per board.
        struct KeptConfig {
            uint64_t run = 0;
            BoardConfig config;
            std::shared_ptr<const FilterWordIndex> filterIndex;  // of config.filterWords
        };
        thread_local KeptConfig kept;
        if (kept.run != run) {
            kept.run = run;
            kept.config = BoardConfig{};
            kept.config.filterWords = filter;
            kept.filterIndex = FilterWordIndex::For(filter);
        }
        BoardConfig& config = kept.config;
        if (options.level.requested()) {
            std::string error;
            std::optional<BoardConfig> level = levels.Take(i, error);
            if (!level) throw CommandError{kUsageError, error};
            config = std::move(*level);
        } else {
            config.rowSize = options.rows;
            config.columnSize = options.cols;
            config.words = given.empty() ? sampler.Draw(random) : given;
            config.randomCharacters = options.fill.value_or(AllUpperCase(config.words) ? u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                                       : u"abcdefghijklmnopqrstuvwxyz");
            config.algoTimeoutInMilliseconds = options.timeoutMs;
            config.themeName = options.theme;
        }
        // The creator sorts the words in place; the order asked for is kept for the message about any
        // left out (given words are that order already).
        const bool chosenHere = options.level.requested() || given.empty();
        std::vector<std::u16string> chosen;
        if (chosenHere) chosen = config.words;
        const auto& requested = chosenHere ? chosen : given;

        const AttemptBudget budget(options.timeoutMs);
        std::shared_ptr<Board> board;
        // A level's board brings its own filter list; the others share the run's, and its index.
        board = BoardGeneratorChoice::Generate(options.algo, config, random, budget,
                                               options.level.requested() ? nullptr : kept.filterIndex.get());
        if (!board) throw CommandError{kFailure, "no board: every fill letter would complete a filter word"};

        out.page.clear();
        out.warning.clear();
        std::vector<std::u16string> missing;
        // The placed words are some of the requested ones, each once: as many means all.
        if (board->usedWords.size() != requested.size()) {
            for (const auto& w : requested)
                if (std::find(board->usedWords.begin(), board->usedWords.end(), w) == board->usedWords.end())
                    missing.push_back(w);
        }
        if (!missing.empty()) {
            const std::string which = (options.count > 1 ? "board " + std::to_string(i + 1) + ": " : "") +
                                      "could not place " + Joined(missing);
            // A puzzle that silently lacks words is not what was asked for; an empty one never is.
            if (board->usedWords.empty())
                throw CommandError{kFailure, which + " (no word fits" + WhyNoneFits(options) + ")"};
            if (!options.allowMissing)
                throw CommandError{kFailure, which + " (--allow-missing prints the board without them)"};
            out.warning = "lexigrid generate: " + which + "\n";
        }
        if (options.output.format == BoardFormat::Text && options.count > 1) {
            if (i) out.page += '\n';
            out.page += "Puzzle " + std::to_string(i + 1) + " of " + std::to_string(options.count) + "\n\n";
        }
        BoardWriter::Write(*board, options.output, out.page);
    };

    std::optional<PageOutput> output;
    if (!separateFiles) output.emplace(options.out);
    auto consume = [&](int32_t i, GeneratedPage& done) {
        if (!done.warning.empty()) std::cerr << done.warning;
        if (separateFiles) Write(NumberedPath(*options.out, i + 1), done.page);
        else output->Write(done.page);
    };
    OrderedWork<GeneratedPage>::Run(options.count, crew, produce, consume);
    if (output) output->Finish();
    return 0;
}

int RunGenerate(const std::vector<std::string>& args) {
    GenerateOptions options;
    if (auto error = ParseGenerateOptions(args, options); !error.empty()) {
        std::cerr << "lexigrid generate: " << error << " (try --help)\n";
        return kUsageError;
    }
    if (options.help) {
        std::cout << GenerateUsage();
        return 0;
    }
    try {
        return Generate(options);
    } catch (const CommandError& e) {
        std::cerr << "lexigrid generate: " << e.message << "\n";
        return e.status;
    }
}

const CommandRegistration registration("generate", RunGenerate);

}  // namespace

}  // namespace lexigrid
