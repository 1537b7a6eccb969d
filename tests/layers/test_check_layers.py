#!/usr/bin/env python3
"""The layer check refuses wrong includes of a small fixture tree, each named by file and line."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_layers.py")


def run(src, *options):
    result = subprocess.run([sys.executable, CHECK, *options, src], cwd=HERE, capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines(), result.stderr


class LayerCheck(unittest.TestCase):
    def test_wrong_includes_of_the_fixture_are_named_by_file_and_line(self):
        status, lines, _ = run("fixture/src")
        self.assertEqual(status, 1)
        where = [line.split(": ", 1)[0] for line in lines]
        # Not named, as the order allows them: framework over words, play over daily (a lower tier) and puzzle.
        self.assertEqual(where, [
            "fixture/src/daily/DailyController.cpp:3",  # the daily controller reaching play's save
            "fixture/src/engine/base/Log.cpp:3",        # SDL outside the platform
            "fixture/src/engine/core/Thing.cpp:2",      # core below ui
            "fixture/src/framework/Manager.cpp:3",      # an outside header written as a file of src/
            "fixture/src/puzzle/Grid.cpp:4",            # engine objects in the pure puzzle logic
            "fixture/src/puzzle/Grid.cpp:5",            # puzzle over the game
            "fixture/src/services/Analytics.cpp:1",     # services calling game code, which the order would allow
            "fixture/src/words/WordList.h:2",           # words over framework
            "fixture/src/foundation/Singleton.h:2",     # foundation and persistence, one tier, include each other
        ])
        self.assertIn("daily may not include play/Save.h (play), which is above it in the order", lines[0])
        self.assertIn("services may not include puzzle/Grid.h (puzzle); a 'never' line", lines[6])
        self.assertIn("foundation -> persistence (fixture/src/foundation/Singleton.h:2), "
                      "persistence -> foundation (fixture/src/persistence/FileSave.h:2)", lines[8])

    def test_a_rules_file_that_would_blur_the_order_is_refused(self):
        cases = [
            ("order a\norder b\nb a\n", "rules.txt:3: b and a both have a place in the order"),
            ("order a\norder b a\n", "rules.txt:2: a has a place in the order already"),
            ("never a b\norder a b\n", "rules.txt:1: 'never' narrows the order"),
        ]
        for text, message in cases:
            with self.subTest(text=text), tempfile.TemporaryDirectory() as folder:
                rules = os.path.join(folder, "rules.txt")
                with open(rules, "w", encoding="utf-8") as f:
                    f.write(text)
                status, _, errors = run("fixture/src", "--rules", rules)
                self.assertEqual(status, 1)
                self.assertIn(message, errors)


if __name__ == "__main__":
    unittest.main()
