#!/usr/bin/env python3
"""A person's input reaches the game: the UI gallery runs in a real SDL window on a private X server, xdotool
drags the mouse across a row of letters, and the X server's own picture of the screen must show the
selection colour over exactly the dragged cells; after the window is resized to landscape, the canvas is
letterboxed and a second drag still lands on the right cells. The window's start is quiet: nothing on the
terminal (no sound-driver or session chatter) when all goes well, the rest is in the log file.

usage: gallery_window_drag.py path/to/lexigrid
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def start_x_server(screen="800x1100x24"):
    """A private X server on a display number it picks itself (safe when several runs share a machine)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.time() + 20
    while time.time() < deadline and not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip().isdigit():
        server.kill()
        fail("the X server did not start")
    return server, int(number)


def stop(app, xvfb, data_dir):
    """Ends the program (if still running) and the X server, and removes the test's data folder."""
    if app and app.poll() is None:
        app.kill()
        app.wait()
    xvfb.terminate()
    try:
        xvfb.wait(timeout=10)
    except subprocess.TimeoutExpired:
        xvfb.kill()
    shutil.rmtree(data_dir, ignore_errors=True)


def read_xwd(data):
    """Pixels of an xwd dump (TrueColor, 24 or 32 bits a pixel) as a function (x, y) -> (r, g, b)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask, ncolors = fields[14], fields[15], fields[16], fields[19]
    if bits_per_pixel not in (24, 32):
        fail("unexpected xwd pixel size %d" % bits_per_pixel)
    offset = header_size + ncolors * 12
    step = bits_per_pixel // 8

    def shift(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)

    def pixel(x, y):
        raw = data[offset + y * bytes_per_line + x * step:][:step]
        v = int.from_bytes(raw, "little" if byte_order == 0 else "big")
        return ((v & red_mask) >> rs, (v & green_mask) >> gs, (v & blue_mask) >> bs)

    return width, height, pixel


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def near(a, b, tolerance=8):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def settle(env, check, seconds=5.0):
    """Screenshots of the X server until `check` finds no problem (a loaded machine draws late)."""
    deadline = time.time() + seconds
    while True:
        time.sleep(0.3)
        _, _, pixel = read_xwd(subprocess.check_output(["xwd", "-root", "-silent"], env=env, timeout=20))
        problems = check(pixel)
        if not problems:
            return
        if time.time() > deadline:
            fail("; ".join(problems))


def main():
    exe = os.path.abspath(sys.argv[1])
    layout = json.loads(subprocess.check_output([exe, "ui-gallery", "--print-layout"], timeout=30))
    panel = hex_colour(layout["panel"])
    bar = hex_colour(layout["nextHighlight"])
    alpha = layout["nextHighlightAlpha"]
    selected = tuple(p + (b - p) * alpha for p, b in zip(panel, bar))
    cells = layout["cells"]

    xvfb, display = start_x_server()
    data_dir = tempfile.mkdtemp(prefix="lexigrid-e2e-")
    app = None
    try:
        # No sound server or session folder, as on a bare machine: the sound driver is chosen quietly.
        env = dict(os.environ, DISPLAY=":%d" % display)
        for name in ("WAYLAND_DISPLAY", "SDL_AUDIODRIVER", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR", "PULSE_SERVER"):
            env.pop(name, None)
        errors = open(os.path.join(data_dir, "stderr.txt"), "w+")
        app = subprocess.Popen([exe, "--data-dir", data_dir, "ui-gallery", "--size", "540x960"], env=env,
                               stderr=errors)

        def xdotool(*args):
            return subprocess.check_output(["xdotool"] + list(args), env=env, timeout=20).decode()

        window = xdotool("search", "--sync", "--onlyvisible", "--name", "Lexigrid UI gallery").split()[0]
        time.sleep(0.5)  # first frames
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
        wx, wy, ww, wh = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        scale = min(ww / 1080.0, wh / 1920.0)
        ox, oy = (ww - 1080 * scale) // 2, (wh - 1920 * scale) // 2

        def screen(p):
            return int(round(wx + ox + p[0] * scale)), int(round(wy + oy + (1920 - p[1]) * scale))

        def cell(r, c):
            return cells[r * 12 + c]

        def gap(r, c):
            a, b = cell(r, c), cell(r, c + 1)
            return screen(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2))

        # Drag along row 9 from column 3 to column 8, in small steps like a hand.
        start, end = screen(cell(9, 3)), screen(cell(9, 8))
        xdotool("mousemove", str(start[0]), str(start[1]))
        time.sleep(0.1)
        xdotool("mousedown", "1")
        time.sleep(0.1)
        for i in range(1, 13):
            x = start[0] + (end[0] - start[0]) * i // 12
            xdotool("mousemove", str(x), str(start[1] + (i % 3) - 1))
            time.sleep(0.03)
        xdotool("mouseup", "1")
        xdotool("mousemove", "5", "5")  # keep the pointer out of the picture

        def check_first(pixel):
            problems = []
            for c in range(3, 8):
                got = pixel(*gap(9, c))
                if not near(got, selected):
                    problems.append("between cells (9,%d) and (9,%d): %s, expected the selection %s" % (c, c + 1, got, selected))
            for r, c in ((9, 1), (9, 9), (7, 5), (11, 5)):
                got = pixel(*gap(r, c))
                if not near(got, panel):
                    problems.append("between cells (%d,%d) and (%d,%d): %s, expected the panel %s" % (r, c, r, c + 1, got, panel))
            return problems

        settle(env, check_first)

        # The window is resized to landscape: the canvas is letterboxed and pointers still land on the cells.
        xdotool("windowsize", "--sync", window, "760", "560")
        time.sleep(0.6)
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
        wx, wy, ww, wh = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        scale = min(ww / 1080.0, wh / 1920.0)
        ox, oy = (ww - 1080 * scale) // 2, (wh - 1920 * scale) // 2
        second = tuple(p + (b - p) * alpha for p, b in zip(panel, hex_colour(layout["secondHighlight"])))
        start, end = screen(cell(7, 0)), screen(cell(7, 5))
        xdotool("mousemove", str(start[0]), str(start[1]))
        xdotool("mousedown", "1")
        for i in range(1, 9):
            xdotool("mousemove", str(start[0] + (end[0] - start[0]) * i // 8), str(start[1]))
            time.sleep(0.03)
        xdotool("mouseup", "1")
        xdotool("mousemove", "5", "5")

        def check_second(pixel):
            # Small now: the middles of the cells' gaps at a looser tolerance, and the bars beside the canvas.
            problems = []
            for c in range(0, 5):
                got = pixel(*gap(7, c))
                if not near(got, second, 14):
                    problems.append("after resizing, between cells (7,%d) and (7,%d): %s, expected %s" % (c, c + 1, got, second))
            for c in range(3, 8):
                got = pixel(*gap(9, c))
                if not near(got, selected, 14):
                    problems.append("after resizing, the first selection moved: (9,%d) shows %s" % (c, got))
            if ox < 20 or pixel(wx + int(ox // 2), wy + wh // 2) == panel:
                problems.append("no letterbox bars beside the canvas after resizing")
            return problems

        settle(env, check_second)

        xdotool("key", "--window", window, "Escape")  # the back key closes the gallery
        try:
            status = app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            fail("the gallery did not close on Escape")
        if status != 0:
            fail("the gallery exited with status %d" % status)
        errors.seek(0)
        said = errors.read()
        if said:
            fail("the windowed start printed on the terminal:\n" + said)
        print("ok: the dragged cells show the selection colour")
    finally:
        stop(app, xvfb, data_dir)


if __name__ == "__main__":
    main()
