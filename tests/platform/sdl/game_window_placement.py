#!/usr/bin/env python3
"""The game's window on a 1366x768 screen: the default 540x960 window is scaled down to fit and opens with
all of it on screen. Moved and resized by the player, it opens there again on the next start.

usage: game_window_placement.py path/to/lexigrid
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gallery_window_drag import fail, start_x_server, stop  # noqa: E402

SCREEN = (1366, 768)


def main():
    exe = os.path.abspath(sys.argv[1])
    data_dir = tempfile.mkdtemp(prefix="lexigrid-window-place-")
    xvfb, display = start_x_server("%dx%dx24" % SCREEN)
    app = None
    try:
        env = dict(os.environ, DISPLAY=":%d" % display, SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)

        def xdotool(*args):
            return subprocess.check_output(["xdotool"] + list(args), env=env, timeout=20).decode()

        def start():
            proc = subprocess.Popen([exe, "--data-dir", data_dir, "play"], env=env, stderr=subprocess.DEVNULL)
            window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Lexigrid$").split()[0]
            time.sleep(1.0)
            return proc, window

        def geometry(window):
            g = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
            return tuple(int(g[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

        def quit(proc, window):
            xdotool("key", "--window", window, "Escape")  # the back key: quit, saving
            try:
                if proc.wait(timeout=15) != 0:
                    fail("the game exited with status %d" % proc.returncode)
            except subprocess.TimeoutExpired:
                fail("the game did not quit on Escape")

        app, window = start()
        x, y, w, h = geometry(window)
        if x < 0 or y < 0 or x + w > SCREEN[0] or y + h > SCREEN[1]:
            fail("the window %dx%d at %d,%d is not wholly on the %dx%d screen" % (w, h, x, y, *SCREEN))
        if abs(w / h - 540 / 960) > 0.02:
            fail("the window %dx%d lost the default window's shape" % (w, h))

        xdotool("windowsize", "--sync", window, "500", "600")
        xdotool("windowmove", "--sync", window, "100", "50")
        time.sleep(0.5)
        moved = geometry(window)
        quit(app, window)

        app, window = start()
        again = geometry(window)
        if again != moved:
            fail("the window opened at %s, it was left at %s" % (again, moved))
        quit(app, window)
        app = None
        print("ok: the window fits the screen and opens where it was left")
    finally:
        stop(app, xvfb, data_dir)


if __name__ == "__main__":
    main()
