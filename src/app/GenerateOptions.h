#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GenerateLevel.h"
#include "puzzle/BoardGeneratorChoice.h"
#include "puzzle/BoardWriter.h"

namespace lexigrid {

// What `lexigrid generate` was asked for. Options are parsed by the table in GenerateOptions.cpp:
// a new option is a field here and one row there.
// The machine's cores (1 when unknown).
int DefaultJobs();

struct GenerateOptions {
    int32_t rows = 10;
    int32_t cols = 10;
    bool sizeGiven = false;             // --rows or --cols: a level chooses its own size
    std::vector<std::u16string> words;  // --words or --words-file; empty: sampled
    std::optional<std::string> wordsFile;
    std::optional<std::string> filterFile;  // default: the game's filter list when present
    BoardGenerator algo = BoardGenerator::Classic;
    std::optional<uint64_t> seed;
    std::optional<std::u16string> fill;  // default: a-z (A-Z when every word is upper case)
    int64_t timeoutMs = 2000;
    int32_t count = 1;
    int jobs = DefaultJobs();  // worker threads making boards
    std::optional<std::string> out;
    std::optional<std::u16string> theme;
    BoardWriteOptions output;
    bool allowMissing = false;  // a board may leave out words that do not fit
    GenerateLevel level;        // --level, --daily, --category: a level of the game
    bool help = false;
};

struct GenerateOption {
    std::string name;       // "--rows"
    std::string valueName;  // "N"; empty for a flag
    std::string help;
    // Applies the value; returns an error message, empty when fine.
    std::function<std::string(GenerateOptions&, const std::string& value)> apply;
};

// The option table (rows may be added by other parts of the command line).
std::vector<GenerateOption>& GenerateOptionTable();

// The words of a --words value or a words file: split at separator, blanks around each trimmed, empty
// pieces left out. Unlike the game's lists nothing else is dropped here: a word that cannot be used is
// named by the command.
std::vector<std::u16string> SplitGivenWords(std::string_view text, char separator);

// Parses and checks the arguments after "generate". Returns the one-line error, empty when fine.
std::string ParseGenerateOptions(const std::vector<std::string>& args, GenerateOptions& options);

std::string GenerateUsage();

}  // namespace lexigrid
