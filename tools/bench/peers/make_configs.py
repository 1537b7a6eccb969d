#!/usr/bin/env python3
"""Writes configs.json: the three benchmark configurations shared by bench/PuzzleBench.cpp and the
npm peer comparison (peers.js). Run by hand; needs the scowl word lists (Debian package scowl).

Each configuration has a grid size, a longest word length, a list of word sets (one per board)
and one filter list of a few hundred short words that no puzzle word contains."""
import json
import random
import re
from pathlib import Path

SCOWL = Path("/usr/share/dict/scowl")
CONFIGS = [  # name, rows, cols, words per board, longest word
    ("10x10", 10, 10, 8, 8),
    ("12x12", 12, 12, 12, 10),
    ("15x15", 15, 15, 20, 12),
]
BOARDS = 200
FILTER_WORDS = 300


def words(name):
    return [w for w in (SCOWL / name).read_text(encoding="latin-1").split() if re.fullmatch(r"[a-z]+", w)]


def main():
    rng = random.Random(20261223)
    common = sorted({w for w in words("english-words.10") if 3 <= len(w) <= 12})
    rarer = sorted({w for w in words("english-words.20") if 3 <= len(w) <= 6} - set(common))
    # Like a real filter list: words that no puzzle word holds, forwards or backwards.
    text = "|".join(common) + "|" + "|".join(w[::-1] for w in common)
    rarer = [w for w in rarer if w not in text]
    filter_words = sorted(rng.sample(rarer, FILTER_WORDS))
    out = {"filterWords": filter_words, "configs": []}
    for name, rows, cols, count, longest in CONFIGS:
        pool = [w for w in common if len(w) <= longest]
        boards = [rng.sample(pool, count) for _ in range(BOARDS)]
        out["configs"].append({"name": name, "rows": rows, "cols": cols, "maxWordLength": longest, "boards": boards})
    Path(__file__).with_name("configs.json").write_text(json.dumps(out, separators=(",", ":")) + "\n")

    sample = sorted(rng.sample([w for w in common if 4 <= len(w) <= 9], 240))
    Path(__file__).parents[3].joinpath("assets/data/sample_words.txt").write_text("\n".join(sample) + "\n")


if __name__ == "__main__":
    main()
