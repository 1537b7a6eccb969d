#include "puzzle/SpanFits.h"

#include <algorithm>

#include "puzzle/GridDirections.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lexigrid {

namespace {

// A word's letter boards are laid out with this many zero limbs on either side, so that a shift
// by up to a whole board reads zeros past its ends without a bounds check.
constexpr size_t kPad = 4;
constexpr size_t kPaddedLimbs = 3 * kPad;

// The AND over letters k = 0, 1, ... of letter k's open cells moved back by k * step (down the cell
// numbers when `down`), the letters' boards kPaddedLimbs apart from `at`. Bit p of a moved board is
// bit p + shift of the letter's: each limb is its source limb shifted, with the rest from the next.
template <bool down>
SpanFits::Bits Fitting(const uint64_t* at, int32_t step, int32_t reach) {
    SpanFits::Bits fits;
#if defined(__SSE2__)
    // Two limbs a lane; a shift by 64 or more gives zero, so a whole-limb move needs no care.
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 2));
    for (int32_t shift = step; shift <= reach; shift += step) {
        at += kPaddedLimbs;
        const uint64_t* from = down ? at + (shift >> 6) : at - (shift >> 6);
        const __m128i part = _mm_cvtsi32_si128(shift & 63), rest = _mm_cvtsi32_si128(64 - (shift & 63));
        const auto load = [](const uint64_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
        const auto moved = [&](const uint64_t* p) {
            return down ? _mm_or_si128(_mm_srl_epi64(load(p), part), _mm_sll_epi64(load(p + 1), rest))
                        : _mm_or_si128(_mm_sll_epi64(load(p), part), _mm_srl_epi64(load(p - 1), rest));
        };
        low = _mm_and_si128(low, moved(from));
        high = _mm_and_si128(high, moved(from + 2));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(fits.data()), low);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(fits.data() + 2), high);
#else
    for (size_t i = 0; i < fits.size(); ++i) fits[i] = at[i];
    for (int32_t shift = step; shift <= reach; shift += step) {
        at += kPaddedLimbs;
        const uint64_t* from = down ? at + (shift >> 6) : at - (shift >> 6);
        const int32_t part = shift & 63;
        // In two steps, so that a whole-limb shift stays defined.
        for (size_t i = 0; i < fits.size(); ++i)
            fits[i] &= down ? (from[i] >> part) | ((from[i + 1] << 1) << (63 - part))
                            : (from[i] << part) | ((from[i - 1] >> 1) >> (63 - part));
    }
#endif
    return fits;
}

}  // namespace

bool SpanFits::Reset(const Board& board, const std::vector<std::u16string>& words, bool allBlank) {
    rows = board.rowSize;
    cols = board.columnSize;
    cells = rows * cols;
    usable = rows > 0 && cols > 0 && cells <= kMostCells;
    if (!usable) return false;
    // The boards are filled from the letters below (and a job's words may not be the last one's).
    slots.fill(0);
    letterBits.clear();
    for (const auto& word : words)
        for (char16_t letter : word)
            if (letter != BlankChar && FindSlot(letter) < 0) AddSlot(letter);
    letters.resize(static_cast<size_t>(cells));
    for (size_t d = 0; d < steps.size(); ++d) steps[d] = kGridDirections[d].row * cols + kGridDirections[d].col;
    blank = {};
    for (size_t limb = 0; limb < kLimbs; ++limb) {
        const int32_t inLimb = std::clamp(cells - static_cast<int32_t>(limb * 64), 0, 64);
        allCells[limb] = inLimb == 64 ? ~0ULL : (1ULL << inLimb) - 1;
    }
    for (auto& bits : letterBits) bits = {};
    if (allBlank) {
        std::fill(letters.begin(), letters.end(), BlankChar);
        blank = allCells;
        return true;
    }
    for (int32_t r = 0; r < rows; ++r) {
        const auto& row = board.boardCharacters[static_cast<size_t>(r)];
        for (int32_t c = 0; c < cols; ++c) {
            const int32_t cell = r * cols + c;
            letters[static_cast<size_t>(cell)] = row[static_cast<size_t>(c)];
            Flip(row[static_cast<size_t>(c)], cell);
        }
    }
    return true;
}

void SpanFits::Set(int32_t row, int32_t col, char16_t letter) {
    if (!usable) return;
    const int32_t cell = row * cols + col;
    char16_t& old = letters[static_cast<size_t>(cell)];
    Flip(old, cell);
    old = letter;
    Flip(letter, cell);
}

void SpanFits::Flip(char16_t letter, int32_t cell) {
    const uint64_t bit = 1ULL << (cell & 63);
    const auto limb = static_cast<size_t>(cell >> 6);
    if (letter == BlankChar) {
        blank[limb] ^= bit;
        return;
    }
    const int32_t slot = FindSlot(letter);
    if (slot >= 0) letterBits[static_cast<size_t>(slot)][limb] ^= bit;
}

int32_t SpanFits::FindSlot(char16_t letter) const {
    for (uint32_t h = Hash(letter);; h = (h + 1) & 255u) {
        if (slots[h] == 0) return -1;
        if (keys[h] == letter) return slots[h] - 1;
    }
}

int32_t SpanFits::AddSlot(char16_t letter) {
    if (letterBits.size() >= kMostLetters) return -1;
    uint32_t h = Hash(letter);
    while (slots[h] != 0) h = (h + 1) & 255u;
    keys[h] = letter;
    slots[h] = static_cast<uint8_t>(letterBits.size() + 1);
    letterBits.emplace_back();
    return static_cast<int32_t>(letterBits.size()) - 1;
}

int32_t SpanFits::SlotFor(char16_t letter) {
    if (const int32_t slot = FindSlot(letter); slot >= 0) return slot;
    const int32_t slot = AddSlot(letter);
    if (slot < 0) return slot;
    Bits& bits = letterBits[static_cast<size_t>(slot)];
    for (int32_t cell = 0; cell < cells; ++cell)
        if (letters[static_cast<size_t>(cell)] == letter) bits[static_cast<size_t>(cell >> 6)] |= 1ULL << (cell & 63);
    return slot;
}

bool SpanFits::Prepare(const std::u16string& word) {
    if (!usable) return false;
    const size_t length = word.size();
    // Per letter: the cells that are blank or hold it.
    if (padded.size() < length * kPaddedLimbs) padded.resize(length * kPaddedLimbs, 0);
    for (size_t k = 0; k < length; ++k) {
        Bits open = blank;
        if (word[k] != BlankChar) {
            const int32_t slot = SlotFor(word[k]);
            if (slot < 0) return false;
            for (size_t i = 0; i < kLimbs; ++i) open[i] |= letterBits[static_cast<size_t>(slot)][i];
        }
        for (size_t i = 0; i < kLimbs; ++i) padded[k * kPaddedLimbs + kPad + i] = open[i];
        if (k == 0) firstOpen = open;
    }
    // A start fits where, for every k, the cell k steps on is open for letter k: the AND of each
    // letter's board moved back by k steps.
    for (size_t d = 0; d < steps.size(); ++d) {
        const int32_t step = steps[d];
        const int32_t reach = static_cast<int32_t>(length - 1) * (step < 0 ? -step : step);
        const Bits fits = reach >= kMostCells ? Bits{}
                          : step > 0          ? Fitting<true>(padded.data() + kPad, step, reach)
                                              : Fitting<false>(padded.data() + kPad, -step, reach);
        for (size_t i = 0; i < kLimbs; ++i) fitting[i][d] = fits[i];
    }
    return true;
}

}  // namespace lexigrid
