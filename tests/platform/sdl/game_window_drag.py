#!/usr/bin/env python3
"""The game in a real SDL window on a private X server: an xdotool drag over a word finds it (a bar appears
over exactly its cells); resized wider than tall, the window shows the landscape layout and a drag over a
second word lands on its cells there; a third drag is begun in landscape, the window is turned back to
portrait with the button still held, and the drag ends on the word's cells in portrait: the selection
carried over. Escape then quits, and the save file lists the three words as found.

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
    # The shipped settings without network banners: a banner arrives at a random moment (or not at all) and
    # the screen makes room for it, so the cells would not stand where the headless run measured them.
    source_config = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "config",
                                 "lexigrid.json")
    with open(source_config, encoding="utf-8") as f:
        settings = json.load(f)
    settings.setdefault("offlineDefaults", {})["adNetwork"] = 1
    config = os.path.join(data_dir, "settings.json")
    with open(config, "w", encoding="utf-8") as f:
        json.dump(settings, f)
    game = [exe, "--config", config, "--data-dir", data_dir, "play"]

    # A headless run makes the first board and saves it; the window resumes that same board.
    def print_layout(*size):
        return json.loads(subprocess.check_output(
            game + ["--headless", "--frames", "120", "--print-layout"] + list(size),
            stderr=subprocess.DEVNULL, timeout=60))

    layout = print_layout()
    # The same board (resumed) in the landscape layout: its cells lie elsewhere on a wide canvas.
    wide = print_layout("--size", "1920x1080")
    columns, words = layout["columns"], layout["words"]
    if wide["words"] != words:
        fail("the landscape run shows another board")
    PORTRAIT = (tuple(layout["canvas"]), layout["cells"])
    LANDSCAPE = (tuple(wide["canvas"]), wide["cells"])
    if not LANDSCAPE[0][0] > LANDSCAPE[0][1] > 0:
        fail("the wide picture was not drawn on a wide canvas: %s" % (LANDSCAPE[0],))
    if len(words) < 3:
        fail("the board has fewer than three words")

    xvfb, display = start_x_server("2000x1200x24")
    app = None
    try:
        env = dict(os.environ, DISPLAY=":%d" % display, SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        app = subprocess.Popen(game + ["--size", "540x960"], env=env, stderr=subprocess.DEVNULL)

        def xdotool(*args):
            return subprocess.check_output(["xdotool"] + list(args), env=env, timeout=20).decode()

        window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Lexigrid$").split()[0]
        time.sleep(1.0)  # first frames, the board resumed

        def place(orientation):
            (cw, ch), cells = orientation
            geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
            wx, wy, ww, wh = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            scale = min(ww / float(cw), wh / float(ch))
            ox, oy = (ww - cw * scale) // 2, (wh - ch * scale) // 2
            to_screen = lambda p: (int(round(wx + ox + p[0] * scale)), int(round(wy + oy + (ch - p[1]) * scale)))
            return to_screen, lambda r, c: cells[r * columns + c]

        def span(word):
            (r0, c0), (r1, c1) = word["from"], word["to"]
            n = max(abs(r1 - r0), abs(c1 - c0))
            dr, dc = (r1 > r0) - (r1 < r0), (c1 > c0) - (c1 < c0)
            return [(r0 + k * dr, c0 + k * dc) for k in range(n + 1)]

        def midpoints(word, cell):
            s = span(word)
            return [((cell(*a)[0] + cell(*b)[0]) / 2, (cell(*a)[1] + cell(*b)[1]) / 2) for a, b in zip(s, s[1:])]

        def move(start, end, steps):
            for i in range(1, steps + 1):
                xdotool("mousemove", str(start[0] + (end[0] - start[0]) * i // steps),
                        str(start[1] + (end[1] - start[1]) * i // steps))
                time.sleep(0.03)

        def press(word, where):
            screen, cell = where
            start = screen(cell(*word["from"]))
            xdotool("mousemove", str(start[0]), str(start[1]))
            time.sleep(0.1)
            xdotool("mousedown", "1")
            time.sleep(0.1)
            return start

        def release():
            xdotool("mouseup", "1")
            xdotool("mousemove", "5", "5")

        def drag(word, where):
            start = press(word, where)
            screen, cell = where
            move(start, screen(cell(*word["to"])), 12)
            release()

        covered = set()
        for w in words:
            covered.update(span(w))
        free = [(r, c) for r in range(layout["rows"]) for c in range(columns - 1)
                if (r, c) not in covered and (r, c + 1) not in covered]

        def check(found, where, tolerance):
            screen, cell = where

            def run(pixel):
                problems = []
                for w in found:
                    for p in midpoints(w, cell):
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

        where = place(PORTRAIT)
        drag(words[0], where)
        settle(env, check(words[:1], where, 8))

        xdotool("windowsize", "--sync", window, "1200", "700")
        time.sleep(0.8)
        where = place(LANDSCAPE)
        drag(words[1], where)
        settle(env, check(words[:2], where, 14))

        # Half way along the third word, the window turns tall again under the held button.
        start = press(words[2], where)
        screen, cell = where
        end = screen(cell(*words[2]["to"]))
        move(start, ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2), 4)
        xdotool("windowsize", "--sync", window, "540", "960")
        time.sleep(0.8)
        where = place(PORTRAIT)
        screen, cell = where
        here = screen(cell(*words[2]["from"]))
        move(here, screen(cell(*words[2]["to"])), 8)
        release()
        settle(env, check(words[:3], where, 8))

        xdotool("key", "--window", window, "Escape")  # the back key: quit, saving
        try:
            status = app.wait(timeout=15)
        except subprocess.TimeoutExpired:
            fail("the game did not quit on Escape")
        if status != 0:
            fail("the game exited with status %d" % status)
        with open(os.path.join(data_dir, "save_data.json"), encoding="utf-8") as f:
            found = json.load(f)["FoundWords"]
        expected = [w["word"] for w in words[:3]]
        if found != expected:
            fail("the save lists %s as found, expected %s" % (found, expected))
        print("ok: the dragged words were found in portrait, in landscape and across a turn mid-drag")
    finally:
        stop(app, xvfb, data_dir)


if __name__ == "__main__":
    main()
