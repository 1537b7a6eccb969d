#!/usr/bin/env python3
"""The game in a real SDL window on a private X server: an xdotool drag over a word finds it (a bar appears
over exactly its cells), and after the window is resized to landscape a drag over a second word still lands
on the right cells. Escape then quits, and the save file lists both words as found.

usage: game_window_drag.py path/to/lexigrid
"""
import json
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gallery_window_drag import fail, near, read_xwd, settle, start_x_server, stop  # noqa: E402

PANEL = (255, 255, 255)


def main():
    exe = os.path.abspath(sys.argv[1])
    data_dir = tempfile.mkdtemp(prefix="lexigrid-game-window-")
    # A headless run makes the first board and saves it; the window resumes that same board.
    layout = json.loads(subprocess.check_output(
        [exe, "--data-dir", data_dir, "play", "--headless", "--frames", "120", "--print-layout"],
        stderr=subprocess.DEVNULL, timeout=60))
    cells, columns, words = layout["cells"], layout["columns"], layout["words"]
    if len(words) < 2:
        fail("the board has fewer than two words")

    xvfb, display = start_x_server()
    app = None
    try:
        env = dict(os.environ, DISPLAY=":%d" % display, SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        app = subprocess.Popen([exe, "--data-dir", data_dir, "play", "--size", "540x960"], env=env,
                               stderr=subprocess.DEVNULL)

        def xdotool(*args):
            return subprocess.check_output(["xdotool"] + list(args), env=env, timeout=20).decode()

        window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Lexigrid$").split()[0]
        time.sleep(1.0)  # first frames, the board resumed

        def place():
            geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
            wx, wy, ww, wh = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            scale = min(ww / 1080.0, wh / 1920.0)
            ox, oy = (ww - 1080 * scale) // 2, (wh - 1920 * scale) // 2
            return lambda p: (int(round(wx + ox + p[0] * scale)), int(round(wy + oy + (1920 - p[1]) * scale)))

        def cell(r, c):
            return cells[r * columns + c]

        def span(word):
            (r0, c0), (r1, c1) = word["from"], word["to"]
            n = max(abs(r1 - r0), abs(c1 - c0))
            dr, dc = (r1 > r0) - (r1 < r0), (c1 > c0) - (c1 < c0)
            return [(r0 + k * dr, c0 + k * dc) for k in range(n + 1)]

        def midpoints(word):
            s = span(word)
            return [((cell(*a)[0] + cell(*b)[0]) / 2, (cell(*a)[1] + cell(*b)[1]) / 2) for a, b in zip(s, s[1:])]

        def drag(word, screen):
            start, end = screen(cell(*word["from"])), screen(cell(*word["to"]))
            xdotool("mousemove", str(start[0]), str(start[1]))
            time.sleep(0.1)
            xdotool("mousedown", "1")
            time.sleep(0.1)
            for i in range(1, 13):
                xdotool("mousemove", str(start[0] + (end[0] - start[0]) * i // 12),
                        str(start[1] + (end[1] - start[1]) * i // 12))
                time.sleep(0.03)
            xdotool("mouseup", "1")
            xdotool("mousemove", "5", "5")

        covered = set()
        for w in words:
            covered.update(span(w))
        free = [(r, c) for r in range(layout["rows"]) for c in range(columns - 1)
                if (r, c) not in covered and (r, c + 1) not in covered]

        def check(found, screen, tolerance):
            def run(pixel):
                problems = []
                for w in found:
                    for p in midpoints(w):
                        got = pixel(*screen(p))
                        if near(got, PANEL, tolerance):
                            problems.append("no bar over %s at %s" % (w["word"], p))
                for r, c in free[:3]:
                    a, b = cell(r, c), cell(r, c + 1)
                    got = pixel(*screen(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)))
                    if not near(got, PANEL, tolerance):
                        problems.append("cells (%d,%d)-(%d,%d) show %s, expected the panel" % (r, c, r, c + 1, got))
                return problems
            return run

        screen = place()
        drag(words[0], screen)
        settle(env, check(words[:1], screen, 8))

        xdotool("windowsize", "--sync", window, "900", "560")
        time.sleep(0.8)
        screen = place()
        drag(words[1], screen)
        settle(env, check(words[:2], screen, 14))

        xdotool("key", "--window", window, "Escape")  # the back key: quit, saving
        try:
            status = app.wait(timeout=15)
        except subprocess.TimeoutExpired:
            fail("the game did not quit on Escape")
        if status != 0:
            fail("the game exited with status %d" % status)
        with open(os.path.join(data_dir, "save_data.json"), encoding="utf-8") as f:
            found = json.load(f)["FoundWords"]
        expected = [words[0]["word"], words[1]["word"]]
        if found != expected:
            fail("the save lists %s as found, expected %s" % (found, expected))
        print("ok: both dragged words were found, before and after resizing")
    finally:
        stop(app, xvfb, data_dir)


if __name__ == "__main__":
    main()
