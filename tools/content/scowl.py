"""SCOWL word lists (scowl package): the size level of every spelling."""

import os
import re

ROOT = "/usr/share/dict/scowl"
LEVELS = (10, 20, 35, 40, 50, 55, 60)  # 70+ is obscure, 80+ carries an extra notice
# Spellings shared by every variety, plus the American and British ones (colour and color alike).
WORD_LISTS = ("english-words", "american-words", "british-words")
NAME_LISTS = ("english-upper", "english-proper-names", "american-upper", "american-proper-names",
              "british-upper", "british-proper-names")
PLAIN = re.compile(r"^[a-z]+$")
NAME = re.compile(r"^[A-Z][a-z]+$")


def _read(kinds, pattern, transform=lambda w: w):
    levels = {}
    for level in LEVELS:
        for kind in kinds:
            path = os.path.join(ROOT, f"{kind}.{level}")
            if not os.path.exists(path):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for line in f:
                    word = line.strip()
                    if pattern.match(word):
                        levels.setdefault(transform(word), level)
    return levels


def word_levels():
    """Lower-case plain words -> the lowest size level that lists them."""
    return _read(WORD_LISTS, PLAIN)


def name_levels():
    """Capitalised names, lower-cased -> the lowest size level that lists them."""
    return _read(NAME_LISTS, NAME, str.lower)
