#!/usr/bin/env python3
"""Fails on an #include of src/ that runs against the layers.

Usage: check_layers.py [--rules FILE] [SRC_DIR]

Every quoted include of a source file under SRC_DIR is an edge from the including file to the included one;
an include of SDL (<SDL*.h>, <SDL2/...>) is an edge to the name SDL. An edge is allowed when it stays inside
one folder, when it runs down the rules file's order (or along one tier of it) and no "never" line refuses it,
or when a pair line allows it (see layers.txt); the folders' graph must have no cycle.
Each refused include is printed as FILE:LINE: message; the exit status is 1 when there is one.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SDL = re.compile(r'^\s*#\s*include\s*[<"](SDL2?/[^>"]+|SDL[^/>"]*\.h)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


class Rules:
    def __init__(self, path):
        self.path = path
        self.groups = {}
        self.generated = set()
        self.tier = {}  # folder of the order -> its tier, 0 at the bottom
        self.allowed = []  # (names the source may be, names the target may be)
        self.refused = []  # the same, for includes the order would allow
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                words = raw.split("#", 1)[0].split()
                if words:
                    self.read(words, f"{path}:{number}")

    def read(self, words, where):
        if words[0] == "group" and len(words) >= 3:
            self.groups[words[1]] = words[2:]
        elif words[0] == "generated" and len(words) >= 2:
            self.generated.update(words[1:])
        elif words[0] == "order" and len(words) >= 2:
            tier = len(set(self.tier.values()))  # each line is the tier above the lines before it
            for folder in words[1:]:
                if folder in self.tier:
                    raise SystemExit(f"{where}: {folder} has a place in the order already")
                self.tier[folder] = tier
        elif words[0] == "never" and len(words) == 3:
            froms, tos = self.expand(words[1]), self.expand(words[2])
            if not (self.ordered(froms) and self.ordered(tos)):
                raise SystemExit(f"{where}: 'never' narrows the order; {words[1]} and {words[2]} need a place in it "
                                 "(on lines above)")
            self.refused.append((froms, tos))
        elif len(words) == 2:
            froms, tos = self.expand(words[0]), self.expand(words[1])
            if self.ordered(froms) and self.ordered(tos):
                raise SystemExit(f"{where}: {words[0]} and {words[1]} both have a place in the order, which alone "
                                 "says whether one may include the other")
            self.allowed.append((froms, tos))
        else:
            raise SystemExit(f"{where}: expected 'FROM TO', 'group NAME FOLDER...', 'order FOLDER...', "
                             "'never FROM TO' or 'generated FILE...'")

    def expand(self, name):
        return set(self.groups.get(name, [name]))

    def ordered(self, names):
        return all(self.place(name) is not None for name in names)

    def place(self, path):
        """The tier of a folder of the order, or of a file in one (below src/), else None."""
        return self.tier.get(path, self.tier.get(os.path.dirname(path)))

    def refusal(self, source, target):
        """None when source (a file's path below src/) may include target (a path below src/, or SDL), else the
        end of the message saying why not."""
        rules = os.path.relpath(self.path)
        if self.place(source) is not None and self.place(target) is not None:
            if self.place(target) > self.place(source):
                return (f", which is above it in the order of {rules}: let the lower folder offer a hook or "
                        "interface that the higher one installs")
            if any(covers(froms, source) and covers(tos, target) for froms, tos in self.refused):
                return f"; a 'never' line of {rules} refuses it"
            return None
        if any(covers(froms, source) and covers(tos, target) for froms, tos in self.allowed):
            return None
        return f"; the allowed pairs are in {rules}"


def covers(names, path):
    """A name covers a file when it is the file's folder, the file itself or the file without its suffix."""
    return os.path.dirname(path) in names or path in names or os.path.splitext(path)[0] in names


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            if SDL.match(line):
                yield number, SDL.match(line).group(1), "SDL"
            elif QUOTED.match(line):
                yield number, QUOTED.match(line).group(1), None


def resolve(src, source, included, rules):
    """The included file's path below src/, or None when it is neither a file of src/ nor a generated one."""
    beside = os.path.join(os.path.dirname(source), included)
    if "/" not in included and os.path.isfile(os.path.join(src, beside)):
        return beside
    if os.path.isfile(os.path.join(src, included)) or included in rules.generated:
        return included
    return None


def source_files(src):
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(root, name), src)


def folder_of(target):
    return target if target == "SDL" else os.path.dirname(target) or "src"


def find_cycle(edges):
    """One cycle of the folder graph as a list of folders (first == last), or None."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
    state = {}

    def visit(node, trail):
        state[node] = "open"
        trail.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return trail[trail.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, trail)
                if found:
                    return found
        state[node] = "done"
        trail.pop()
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def check(src, rules, shown_root):
    problems = []
    first_edge = {}  # (from folder, to folder) -> "file:line" of the first include making it
    for source in source_files(src):
        folder = os.path.dirname(source) or "src"
        for number, included, target in includes(os.path.join(src, source)):
            where = f"{os.path.join(shown_root, source)}:{number}"
            target = target or resolve(src, source, included, rules)
            if target is None:
                problems.append(f'{where}: "{included}" is no file of src/ (outside headers are included '
                                "with <...>)")
            elif folder_of(target) == folder:
                continue
            elif refusal := rules.refusal(source, target):
                problems.append(f"{where}: {folder} may not include {included} ({folder_of(target)}){refusal}")
            else:
                first_edge.setdefault((folder, folder_of(target)), where)
    cycle = find_cycle(first_edge)
    if cycle:
        steps = [f"{a} -> {b} ({first_edge[(a, b)]})" for a, b in zip(cycle, cycle[1:])]
        problems.append(f"{first_edge[(cycle[0], cycle[1])]}: folders include each other in a cycle: " +
                        ", ".join(steps))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rules", default=os.path.join(HERE, "layers.txt"))
    parser.add_argument("src", nargs="?", default=os.path.join(HERE, "..", "..", "src"))
    args = parser.parse_args()
    src = os.path.normpath(args.src)
    problems = check(src, Rules(args.rules), os.path.relpath(src))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
