#!/usr/bin/env python3
"""Builds the game's word content from SCOWL, WordNet 3.0 and the naughty-words list.

Offline and deterministic: the same sources give byte-identical outputs. See README.md for how
to install the sources. Writes under assets/resources/ of the repository and prints a report:

  WordLevels/LexigridMostUsed.txt   SCOWL 10-20, base forms, 3-12 letters
  WordLevels/LexigridLessUse.txt    SCOWL 35-40
  WordLevels/LexigridRareUse.txt    SCOWL 50-60
  WordLevels/ftue.txt               the first-time words
  WordLevels/FilterWords.txt        the curated filter list
  WordLevels/GroupedLevelMostUsed.txt   ready-made groups: w1,w2,...|Theme
  Level/BigGroups.txt               themes: Theme|w1,w2,...

Usage: build.py [--check] [--verbose]
  --check    build in memory and fail if the committed files differ
  --verbose  print every theme's words (for reading them through)
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import scowl  # noqa: E402
from curation import ADDED_FILTER, FTUE, NOT_FILTERED, NOT_PUZZLE_WORDS  # noqa: E402
from themes import THEMES  # noqa: E402
from wordnet import WordNet  # noqa: E402

REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
RESOURCES = os.path.join(REPO, "assets", "resources")
NAUGHTY = os.path.join(HERE, "node_modules", "naughty-words", "en.json")

MIN_LENGTH, MAX_LENGTH = 3, 10  # the longest word any difficulty row allows
TIERS = [("LexigridMostUsed", (10, 20)), ("LexigridLessUse", (35, 40)), ("LexigridRareUse", (50, 60))]
TIER_SIZE = 4000
THEME_MIN, THEME_MAX = 10, 30
GAME_DATA = os.path.join(REPO, "assets", "data", "LexigridData.json")
# The ready-made groups serve the themed level variant, which plays difficulty row 1 and, now and
# then, row 5; a group fits a row when its longest word is shorter than the row's longest.
GROUP_ROWS = (1, 5)
PERSON = 18  # WordNet lexicographer file noun.person


def plain(word):
    return word.isascii() and word.isalpha() and word.islower()


class Builder:
    def __init__(self, verbose=False):
        self.verbose = verbose
        self.wn = WordNet()
        self.levels = scowl.word_levels()
        self.names = scowl.name_levels()
        self.report = []

    def say(self, line=""):
        self.report.append(line)

    # ---- filter list -------------------------------------------------------------------------
    def filter_words(self):
        with open(NAUGHTY, encoding="utf-8") as f:
            entries = json.load(f)
        words = sorted(({e for e in entries if plain(e)} - set(NOT_FILTERED)) | set(ADDED_FILTER))
        unknown = sorted(set(NOT_FILTERED) - set(entries))
        if unknown:
            raise SystemExit(f"curation names entries the list does not have: {unknown}")
        return words

    @staticmethod
    def blocked(word, filters):
        # Both readings: a word is hidden forwards or backwards, and the classic creator refuses a
        # placement through which a filter word can be read, so such a word could never be placed.
        backwards = word[::-1]
        return [f for f in filters if f in word or f in backwards]

    # ---- category tiers ----------------------------------------------------------------------
    def inflects_a_verb(self, word):
        """A participle or verb form ("chomping", "injured") that WordNet also lists as an adjective."""
        verbs = self.wn.senses["v"]
        stems = []
        if word.endswith("ing"):
            base = word[:-3]
            stems = [base, base + "e", base[:-1] if len(base) > 2 and base[-1] == base[-2] else None]
        elif word.endswith("ed"):
            base = word[:-2]
            stems = [base, word[:-1], base[:-1] if len(base) > 2 and base[-1] == base[-2] else None,
                     base[:-1] + "y" if base.endswith("i") else None]
        stems += self.wn.verb_forms.get(word, [])
        return any(s and s != word and s in verbs for s in stems)

    def plural_of_a_noun(self, word):
        """A plural ("acres") whose singular is the more familiar lemma; "physics" and "news" stay."""
        if not word.endswith("s"):
            return False
        nouns = self.wn.senses["n"]
        stems = [word[:-1], word[:-2] if word.endswith("es") else None,
                 word[:-3] + "y" if word.endswith("ies") else None]
        return any(s and s in nouns and self.familiarity(s) >= self.familiarity(word) for s in stems)

    def is_base_form(self, word):
        wn = self.wn
        if not wn.is_lemma(word):
            return False  # inflections, function words
        if word not in wn.senses["n"] and self.inflects_a_verb(word):
            return False
        if self.plural_of_a_noun(word):
            return False
        other = any(word in wn.senses[p] for p in ("v", "a", "r"))
        nouns = wn.senses["n"].get(word, [])
        if nouns and not other:
            # a name only ("mars" as Mars): every noun sense written with a capital
            if all(not any(l.lower() == word and l == word for l in wn.nouns[o].lemmas) for o in nouns):
                return False
        return True

    def familiarity(self, word):
        return sum(self.wn.pos_total(word, p) for p in ("n", "v", "a", "r"))

    def tier(self, name, bounds, filters):
        low, high = bounds
        pool = [w for w, lv in self.levels.items()
                if low <= lv <= high and MIN_LENGTH <= len(w) <= MAX_LENGTH and self.is_base_form(w)]
        dropped = {w: self.blocked(w, filters) for w in pool}
        dropped = {w: f for w, f in dropped.items() if f}
        by_hand = sorted(w for w in pool if w in NOT_PUZZLE_WORDS and w not in dropped)
        kept = [w for w in pool if w not in dropped and w not in NOT_PUZZLE_WORDS]
        kept.sort(key=lambda w: (-self.familiarity(w), w))
        chosen = sorted(kept[:TIER_SIZE])
        share = 100.0 * len(dropped) / max(1, len(pool))
        self.say(f"{name}: SCOWL {low}-{high}, {len(pool)} base forms, filter drops {len(dropped)} "
                 f"({share:.2f} %), {len(chosen)} kept")
        for w in sorted(dropped):
            self.say(f"    dropped {w} ({', '.join(dropped[w])})")
        if by_hand:
            self.say(f"    kept out by hand: {' '.join(by_hand)}")
        return chosen, len(pool), len(dropped)

    # ---- themes ------------------------------------------------------------------------------
    def main_sense(self, word, offset, members):
        """True when the theme's sense is plausibly what a player reads the word as."""
        wn = self.wn
        tag, number = wn.sense_tag(word, "n", offset)
        if number < 1:
            return False
        nouns = wn.senses["n"][word]
        counts = [wn.tags[(word, "n", n)] for n in range(1, len(nouns) + 1)]
        noun_total = sum(counts)
        other_total = sum(wn.pos_total(word, p) for p in ("v", "a", "r"))
        has_other = any(word in wn.senses[p] for p in ("v", "a", "r"))
        if other_total > 4 * noun_total or (noun_total == 0 and word in wn.senses["a"]):
            return False  # the familiar spelling belongs to a verb or an adjective ("grubby")
        if number == 1:
            return True
        if max(counts) > 0:
            return tag > 0 and 2 * tag >= max(counts)
        # untagged: sense order means nothing; earlier senses may only be in the theme too, or be
        # people and names (heron after Heron of Alexandria, ostrich as a person)
        def harmless(o):
            s = wn.nouns[o]
            return o in members or s.lexfile == PERSON or any(l[:1].isupper() for l in s.lemmas)
        return all(harmless(o) for o in nouns[:number - 1])

    def theme_words(self, spec):
        wn = self.wn
        level_of = self.names if spec["names"] else self.levels
        found = {}
        rejected = []
        if spec["roots"]:
            members = set()
            root_lemmas = set()
            for root in spec["roots"]:
                lemma, _, number = root.rpartition(".")
                synset = wn.synset(lemma, int(number))
                members |= wn.descendants(synset, spec["depth"])
                root_lemmas |= {l.lower() for l in synset.lemmas}
            for off in sorted(members):
                for raw in wn.nouns[off].lemmas:
                    if spec["names"]:
                        if not (raw[:1].isupper() and raw.isalpha() and raw.isascii()):
                            continue
                        word = raw.lower()
                    else:
                        if not plain(raw):
                            continue
                        word = raw
                    if word in found or word in root_lemmas or word in spec["deny"]:
                        continue
                    if not MIN_LENGTH <= len(word) <= MAX_LENGTH:
                        continue
                    level = level_of.get(word)
                    if level is None or level > spec["level"]:
                        continue
                    if not spec["names"] and not self.main_sense(word, off, members):
                        rejected.append(word)
                        continue
                    found[word] = level
        for word in spec["words"] + spec["extra"]:
            if word in found or word in spec["deny"]:
                continue
            level = level_of.get(word, self.levels.get(word, self.names.get(word)))
            if level is None or level > spec["level"] or not MIN_LENGTH <= len(word) <= MAX_LENGTH:
                self.say(f"    {spec['name']}: listed word '{word}' is rarer than SCOWL {spec['level']} or not {MIN_LENGTH}-{MAX_LENGTH} letters, left out")
                continue
            found[word] = level
        ranked = sorted(found, key=lambda w: (found[w], -self.familiarity(w), w))[:THEME_MAX]
        return sorted(ranked), sorted(set(rejected))

    def themes(self, filters):
        groups = []
        seen = set()
        for spec in THEMES:
            if spec["name"] in seen:
                raise SystemExit(f"theme listed twice: {spec['name']}")
            seen.add(spec["name"])
            words, rejected = self.theme_words(spec)
            blocked = [w for w in words if self.blocked(w, filters) or w in NOT_PUZZLE_WORDS]
            words = [w for w in words if w not in blocked]
            if blocked:
                self.say(f"    {spec['name']}: filter or hand list drops {', '.join(blocked)}")
            if len(words) < THEME_MIN:
                self.say(f"    {spec['name']}: only {len(words)} words, theme left out")
                continue
            if self.verbose:
                self.say(f"  {spec['name']} ({len(words)}): {' '.join(words)}")
                if rejected:
                    self.say(f"      not main sense: {' '.join(rejected[:40])}")
            groups.append((spec["name"], words))
        self.say(f"BigGroups: {len(groups)} themes, "
                 f"{sum(len(w) for _, w in groups)} words")
        return groups

    def grouped_levels(self, groups):
        with open(GAME_DATA, encoding="utf-8") as f:
            rows = json.load(f)["difficultyInfos"]
        easy, hard = (rows[i] for i in GROUP_ROWS)
        short_length, short_size = easy["maxWordLength"] - 1, easy["maxWords"]
        long_length, long_size = hard["maxWordLength"] - 1, hard["maxWords"]
        lines = []
        for name, words in groups:
            common = [w for w in words if self.levels.get(w, self.names.get(w, 99)) <= 35]
            short = [w for w in common if len(w) <= short_length]
            long = [w for w in common if short_length < len(w) <= long_length]
            for i in range(0, len(short) - short_size + 1, short_size):
                lines.append((short[i:i + short_size], name))
            # one mixed group of the longer words, topped up with short ones
            chunk = long[:long_size // 2]
            chunk += short[:long_size - len(chunk)]
            if len(long) >= 2 and len(chunk) == long_size:
                lines.append((chunk, name))
        self.say(f"GroupedLevelMostUsed: {len(lines)} groups "
                 f"({short_size} words of up to {short_length} letters, or {long_size} of up to {long_length})")
        return lines

    # ---- outputs -----------------------------------------------------------------------------
    def build(self):
        filters = self.filter_words()
        self.say(f"Filter list: {len(filters)} words ({len(NOT_FILTERED)} entries of the source left out)")
        files = {}
        for name, bounds in TIERS:
            words, _, _ = self.tier(name, bounds, filters)
            files[f"WordLevels/{name}.txt"] = words
        ftue_missing = [w for w in FTUE if self.levels.get(w, 99) > 35 or not 3 <= len(w) <= 5]
        if ftue_missing or any(self.blocked(w, filters) for w in FTUE):
            raise SystemExit(f"first-time words that are not very common: {ftue_missing}")
        files["WordLevels/ftue.txt"] = sorted(set(FTUE))
        self.say(f"ftue: {len(files['WordLevels/ftue.txt'])} words")
        files["WordLevels/FilterWords.txt"] = filters
        groups = self.themes(filters)
        files["Level/BigGroups.txt"] = [f"{name}|{','.join(words)}" for name, words in groups]
        files["WordLevels/GroupedLevelMostUsed.txt"] = [
            f"{','.join(words)}|{name}" for words, name in self.grouped_levels(groups)]
        return {path: "".join(line + "\n" for line in lines) for path, lines in files.items()}


def main(argv):
    check = "--check" in argv
    builder = Builder(verbose="--verbose" in argv)
    outputs = builder.build()
    print("\n".join(builder.report))
    stale = []
    for path, text in sorted(outputs.items()):
        full = os.path.join(RESOURCES, path)
        if check:
            try:
                with open(full, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except FileNotFoundError:
                stale.append(path)
            continue
        os.makedirs(os.path.dirname(full), exist_ok=True)
        tmp = full + ".tmp"
        with open(tmp, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(tmp, full)
    if stale:
        print("out of date: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
