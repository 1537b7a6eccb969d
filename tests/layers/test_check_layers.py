#!/usr/bin/env python3
"""The layer check refuses wrong includes of a small fixture tree, each named by file and line."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_layers.py")


def run(src):
    result = subprocess.run([sys.executable, CHECK, src], cwd=HERE, capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines()


class LayerCheck(unittest.TestCase):
    def test_wrong_includes_of_the_fixture_are_named_by_file_and_line(self):
        status, lines = run("fixture/src")
        self.assertEqual(status, 1)
        where = [line.split(": ", 1)[0] for line in lines]
        self.assertEqual(where, [
            "fixture/src/engine/base/Log.cpp:3",      # SDL outside the platform
            "fixture/src/engine/core/Thing.cpp:2",    # core below ui
            "fixture/src/framework/Manager.cpp:3",    # an outside header written as a file of src/
            "fixture/src/puzzle/Grid.cpp:4",          # engine objects in the pure puzzle logic
            "fixture/src/puzzle/Grid.cpp:5",          # puzzle over the game
            "fixture/src/framework/Manager.cpp:4",    # framework and words include each other
        ])
        self.assertIn("puzzle may not include words/WordList.h (words)", lines[4])
        self.assertIn("framework -> words (fixture/src/framework/Manager.cpp:4), "
                      "words -> framework (fixture/src/words/WordList.h:2)", lines[5])


if __name__ == "__main__":
    unittest.main()
