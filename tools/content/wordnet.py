"""Small reader of the WordNet 3.0 database files (as installed by the wordnet-base package).

Only what the content builder needs: noun synsets with their lemmas and hyponym links, the sense
order of every lemma per part of speech, and the corpus tag count of each sense.
"""

import os
from collections import defaultdict

POS_FILES = {"n": "noun", "v": "verb", "a": "adj", "r": "adv"}
# Sense-key part-of-speech digits; satellites (5) count as adjectives.
SENSE_KEY_POS = {"1": "n", "2": "v", "3": "a", "4": "r", "5": "a"}


class Synset:
    __slots__ = ("offset", "lexfile", "lemmas", "hyponyms", "hypernyms", "gloss")

    def __init__(self, offset, lexfile, lemmas, hyponyms, hypernyms, gloss):
        self.offset = offset
        self.lexfile = lexfile  # lexicographer file number: 18 is noun.person
        self.lemmas = lemmas        # as written in the database, underscores for spaces
        self.hyponyms = hyponyms    # offsets of hyponyms and instances
        self.hypernyms = hypernyms  # offsets of hypernyms and instance-of
        self.gloss = gloss


class WordNet:
    def __init__(self, root="/usr/share/wordnet"):
        self.root = root
        self.nouns = {}
        self.senses = {p: {} for p in POS_FILES}  # pos -> lemma -> [offsets in sense order]
        self.tags = defaultdict(int)               # (lemma, pos, sense number from 1) -> tag count
        self._read_nouns()
        for pos in POS_FILES:
            self._read_index(pos)
        self._read_counts()
        self.verb_forms = self._read_exceptions("verb.exc")  # irregular forms: "chosen" -> choose

    def _path(self, name):
        return os.path.join(self.root, name)

    def _read_nouns(self):
        with open(self._path("data.noun"), encoding="latin-1") as f:
            for line in f:
                if line.startswith("  "):
                    continue  # licence header
                head, _, gloss = line.partition(" | ")
                parts = head.split()
                offset = parts[0]
                count = int(parts[3], 16)
                lemmas = [parts[4 + 2 * i] for i in range(count)]
                i = 4 + 2 * count
                pointers = int(parts[i])
                i += 1
                hypo, hyper = [], []
                for _ in range(pointers):
                    symbol, target, pos = parts[i], parts[i + 1], parts[i + 2]
                    i += 4
                    if pos != "n":
                        continue
                    if symbol in ("~", "~i"):
                        hypo.append(target)
                    elif symbol in ("@", "@i"):
                        hyper.append(target)
                self.nouns[offset] = Synset(offset, int(parts[1]), lemmas, hypo, hyper, gloss.strip())

    def _read_index(self, pos):
        with open(self._path("index." + POS_FILES[pos]), encoding="latin-1") as f:
            for line in f:
                if line.startswith("  "):
                    continue
                parts = line.split()
                lemma = parts[0]
                synset_count = int(parts[2])
                self.senses[pos][lemma] = parts[-synset_count:]

    def _read_counts(self):
        with open(self._path("cntlist.rev"), encoding="latin-1") as f:
            for line in f:
                key, number, count = line.split()
                lemma, _, rest = key.partition("%")
                pos = SENSE_KEY_POS.get(rest[:1])
                if pos:
                    self.tags[(lemma, pos, int(number))] += int(count)

    def _read_exceptions(self, name):
        forms = {}
        with open(self._path(name), encoding="latin-1") as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 2:
                    forms[parts[0]] = parts[1:]
        return forms

    def synset(self, lemma, number):
        """The noun synset of sense `number` (from 1) of `lemma`."""
        offsets = self.senses["n"].get(lemma, [])
        if not 1 <= number <= len(offsets):
            raise KeyError(f"{lemma}.n.{number}")
        return self.nouns[offsets[number - 1]]

    def descendants(self, synset, depth=None):
        """Offsets of the synset and every hyponym below it (breadth first, bounded by depth)."""
        seen = {synset.offset}
        frontier = [synset.offset]
        level = 0
        while frontier and (depth is None or level < depth):
            nxt = []
            for off in frontier:
                for child in self.nouns[off].hyponyms:
                    if child not in seen:
                        seen.add(child)
                        nxt.append(child)
            frontier = nxt
            level += 1
        return seen

    def pos_total(self, lemma, pos):
        offsets = self.senses[pos].get(lemma, [])
        return sum(self.tags[(lemma, pos, n)] for n in range(1, len(offsets) + 1))

    def sense_tag(self, lemma, pos, offset):
        offsets = self.senses[pos].get(lemma, [])
        if offset not in offsets:
            return 0, -1
        number = offsets.index(offset) + 1
        return self.tags[(lemma, pos, number)], number

    def is_lemma(self, word):
        return any(word in self.senses[p] for p in POS_FILES)
