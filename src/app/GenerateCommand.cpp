// lexigrid generate: puzzles on paper or for other programs, made by the game's own generators.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandRegistry.h"
#include "app/GenerateLevel.h"
#include "app/GenerateOptions.h"
#include "app/OrderedWork.h"
#include "engine/base/Debug.h"
#include "engine/base/TextEncoding.h"
#include "engine/core/Application.h"
#include "persistence/FileIO.h"
#include "puzzle/AttemptBudget.h"
#include "puzzle/BoardCreator.h"
#include "puzzle/BoardWriter.h"
#include "puzzle/NewBoardCreatorHelper.h"
#include "puzzle/RandomSource.h"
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

std::string ReadFile(const std::string& path, const char* what) {
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error))
        throw CommandError{kUsageError, std::string("cannot read ") + what + " '" + path + "': not a regular file"};
    if (const auto size = std::filesystem::file_size(path, error); !error && size > kMaxListBytes)
        throw CommandError{kUsageError, std::string("cannot read ") + what + " '" + path + "': larger than 64 MiB"};
    try {
        return StandardModule::FileIO::ReadAll(path);
    } catch (const std::exception& e) {
        throw CommandError{kUsageError, std::string("cannot read ") + what + " '" + path + "': " + e.what()};
    }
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

// A sample sized to the grid, no chosen word inside a later one (as the game chooses).
std::vector<std::u16string> SampleWords(const std::vector<std::u16string>& pool, int32_t rows, int32_t cols,
                                        Random& random) {
    const int32_t side = std::min(rows, cols);
    const auto count = static_cast<size_t>(std::clamp(side - 2, 3, 20));
    const auto longest = static_cast<size_t>(std::min(std::max(3, side - 2), std::max(rows, cols)));
    std::vector<const std::u16string*> candidates;
    for (const auto& w : pool)
        if (w.size() <= longest) candidates.push_back(&w);
    std::vector<std::u16string> chosen;
    for (size_t i = 0; i < candidates.size() && chosen.size() < count; ++i) {
        const auto j =
            static_cast<size_t>(random.Next(static_cast<int32_t>(i), static_cast<int32_t>(candidates.size())));
        std::swap(candidates[i], candidates[j]);
        const std::u16string& w = *candidates[i];
        const bool holdsChosen = std::any_of(
            chosen.begin(), chosen.end(), [&](const std::u16string& c) { return w.find(c) != std::u16string::npos; });
        if (!holdsChosen) chosen.push_back(w);
    }
    if (chosen.empty())
        throw CommandError{kUsageError,
                           "no word of the list fits a " + std::to_string(rows) + "x" + std::to_string(cols) + " grid"};
    return chosen;
}

std::string Joined(const std::vector<std::u16string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : ", ") + engine::Utf16ToUtf8(w);
    return out;
}

std::string NumberedPath(const std::string& path, int index) {
    std::filesystem::path p(path);
    return (p.parent_path() / (p.stem().string() + "-" + std::to_string(index) + p.extension().string())).string();
}

void Write(const std::string& path, const std::string& text) {
    try {
        StandardModule::FileIO::ReplaceAtomically(path, text);
    } catch (const std::exception& e) {
        throw CommandError{kFailure, "cannot write '" + path + "': " + e.what()};
    }
}

// Where the pages go: standard output, or a file that is replaced only once every page is in
// (written next to it, then renamed over it).
class PageOutput {
public:
    explicit PageOutput(const std::optional<std::string>& path) : path(path) {
        if (!path) return;
        partial = *path + StandardModule::FileIO::kPartialSuffix;
        file.open(partial, std::ios::binary | std::ios::trunc);
        if (!file) throw CommandError{kFailure, "cannot write '" + *path + "': cannot open " + partial};
    }
    ~PageOutput() {
        if (path && !finished) std::remove(partial.c_str());
    }

    void Write(const std::string& bytes) {
        Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!Stream()) Fail();
    }

    void Finish() {
        Stream().flush();
        if (!Stream()) Fail();
        if (!path) return;
        file.close();
        if (!file || std::rename(partial.c_str(), path->c_str()) != 0) Fail();
        finished = true;
    }

private:
    std::ostream& Stream() { return path ? static_cast<std::ostream&>(file) : std::cout; }
    [[noreturn]] void Fail() {
        throw CommandError{kFailure, "cannot write '" + (path ? *path : std::string("standard output")) + "'"};
    }

    std::optional<std::string> path;
    std::string partial;
    std::ofstream file;
    bool finished = false;
};

// One board's output and what the command says about it, handed over in board order.
struct GeneratedPage {
    std::string page;
    std::string warning;
};

int Generate(const GenerateOptions& options) {
    std::vector<std::u16string> given = options.words;
    if (options.wordsFile) {
        given = WordsOf(ReadFile(*options.wordsFile, "the words file"));
        if (given.empty()) throw CommandError{kUsageError, "'" + *options.wordsFile + "' holds no word"};
    }
    const auto filter = FilterList(options);
    const FilterWordMatcher matcher(filter);
    if (!given.empty()) {
        // A word holding a filter word could never be placed; say so rather than wait for the budget.
        std::vector<std::u16string> kept, dropped;
        for (auto& w : given) (matcher.ContainsAny(w) ? dropped : kept).push_back(std::move(w));
        if (!dropped.empty())
            std::cerr << "lexigrid generate: skipped (holds a filter word): " << Joined(dropped) << "\n";
        if (kept.empty()) throw CommandError{kUsageError, "every word holds a filter word"};
        given = std::move(kept);
    }
    std::vector<std::u16string> pool;
    if (given.empty() && !options.level.requested()) {
        for (auto& w : DefaultWordPool())
            if (!matcher.ContainsAny(w)) pool.push_back(std::move(w));
    }

    const uint64_t baseSeed = options.seed.value_or(RandomSource::ClockSeed());
    const bool separateFiles = options.output.format == BoardFormat::Svg && options.count > 1;
    // The game's levels are built from shared content with a shared word generator: one at a time.
    std::mutex levelLock;

    // Board i depends only on the seed and i, so any number of workers makes the same boards.
    auto produce = [&](int32_t i) {
        Random random(baseSeed + static_cast<uint64_t>(i));
        BoardConfig config;
        if (options.level.requested()) {
            std::string error;
            std::optional<BoardConfig> level;
            {
                std::lock_guard<std::mutex> guard(levelLock);
                level = BuildGenerateLevel(options, baseSeed + static_cast<uint64_t>(i), error);
            }
            if (!level) throw CommandError{kUsageError, error};
            config = std::move(*level);
        } else {
            config.rowSize = options.rows;
            config.columnSize = options.cols;
            config.words = given.empty() ? SampleWords(pool, options.rows, options.cols, random) : given;
            config.filterWords = filter;
            config.randomCharacters = options.fill.value_or(AllUpperCase(config.words) ? u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                                       : u"abcdefghijklmnopqrstuvwxyz");
            config.algoTimeoutInMilliseconds = options.timeoutMs;
            config.themeName = options.theme;
        }
        const auto requested = config.words;

        const AttemptBudget budget(options.timeoutMs);
        std::shared_ptr<Board> board;
        if (options.algo == "classic") board = BoardCreator::GenerateBoard(config, random, budget);
        else
            board = NewBoardCreatorHelper::GenerateBoard(config, true, options.algo == "linescan25" ? 0.25f : 0.5f,
                                                         random, budget);
        if (!board) throw CommandError{kFailure, "no board: every fill letter would complete a filter word"};

        GeneratedPage out;
        std::vector<std::u16string> missing;
        for (const auto& w : requested)
            if (std::find(board->usedWords.begin(), board->usedWords.end(), w) == board->usedWords.end())
                missing.push_back(w);
        if (!missing.empty()) {
            out.warning = "lexigrid generate: ";
            if (options.count > 1) out.warning += "board " + std::to_string(i + 1) + ": ";
            out.warning += "could not place " + Joined(missing) + "\n";
        }
        if (options.output.format == BoardFormat::Text && options.count > 1) {
            if (i) out.page += '\n';
            out.page += "Puzzle " + std::to_string(i + 1) + " of " + std::to_string(options.count) + "\n\n";
        }
        BoardWriter::Write(*board, options.output, out.page);
        return out;
    };

    std::optional<PageOutput> output;
    if (!separateFiles) output.emplace(options.out);
    auto consume = [&](int32_t i, GeneratedPage& done) {
        if (!done.warning.empty()) std::cerr << done.warning;
        if (separateFiles) Write(NumberedPath(*options.out, i + 1), done.page);
        else output->Write(done.page);
    };
    OrderedWork<GeneratedPage>::Run(options.count, options.jobs, produce, consume);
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

const CommandRegistration registration("generate", "print a generated puzzle (text, JSON or SVG)", RunGenerate);

}  // namespace

}  // namespace lexigrid
