#!/usr/bin/env python3
"""What an idle game costs: the game in a real SDL window on a private X server, measured from outside.

  - CPU of the game while nothing moves and no input comes, over 10 s (utime + stime of /proc/PID/stat);
  - the same with the window minimised (unmapped when no window manager can iconify it);
  - input-to-frame latency: xdotool presses the mouse on a letter after the game has gone idle, and the game's
    log says, as it closes, how long the frames answering such presses took to be presented.

usage: idle_window.py path/to/lexigrid [--seconds 10] [--presses 10] [--timed]
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "platform", "sdl"))
from gallery_window_drag import start_x_server, stop  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def cpu_share(pid, seconds):
    """Percent of one core the process used over `seconds` of wall time."""
    start_cpu, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return 100.0 * (cpu_seconds(pid) - start_cpu) / (time.monotonic() - start)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("exe")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--presses", type=int, default=10)
    parser.add_argument("--timed", action="store_true", help="the timed game: its clock runs down on screen")
    args = parser.parse_args()
    exe = os.path.abspath(args.exe)
    timed = ["--timed"] if args.timed else []
    data_dir = tempfile.mkdtemp(prefix="lexigrid-idle-window-")
    layout = json.loads(subprocess.check_output(
        [exe, "--data-dir", data_dir, "play", "--headless", "--frames", "120", "--print-layout"] + timed,
        stderr=subprocess.DEVNULL, timeout=60))
    xvfb, display = start_x_server()
    app = None
    try:
        env = dict(os.environ, DISPLAY=":%d" % display, SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        app = subprocess.Popen([exe, "--data-dir", data_dir, "play", "--size", "540x960"] + timed, env=env,
                               stderr=subprocess.DEVNULL)

        def xdotool(*a):
            return subprocess.check_output(["xdotool"] + list(a), env=env, timeout=20).decode()

        window = xdotool("search", "--sync", "--onlyvisible", "--name", "^Lexigrid$").split()[0]
        time.sleep(3.0)  # start-up, the board resumed, every animation over
        idle = cpu_share(app.pid, args.seconds)
        print("idle, window shown:     %.2f %% of one core over %.0f s" % (idle, args.seconds))

        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
        wx, wy, ww, wh = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        scale = min(ww / 1080.0, wh / 1920.0)
        ox, oy = (ww - 1080 * scale) // 2, (wh - 1920 * scale) // 2
        cx, cy = layout["cells"][0]
        x, y = int(round(wx + ox + cx * scale)), int(round(wy + oy + (1920 - cy) * scale))
        xdotool("mousemove", str(x), str(y))
        for _ in range(args.presses):
            time.sleep(0.6)  # long enough for the game to go idle
            xdotool("mousedown", "1")
            time.sleep(0.3)
            xdotool("mouseup", "1")
        time.sleep(0.5)

        subprocess.call(["xdotool", "windowminimize", window], env=env, timeout=20)
        time.sleep(1.0)
        state = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True, text=True).stdout
        how = "minimised"
        if "IsViewable" in state:  # no window manager to iconify it: hide it instead
            xdotool("windowunmap", window)
            how = "unmapped"
            time.sleep(1.0)
        hidden = cpu_share(app.pid, args.seconds)
        print("idle, window %s: %.2f %% of one core over %.0f s" % (how, hidden, args.seconds))

        app.terminate()  # quits as a player would; the window logs its answer times as it closes
        app.wait(timeout=20)
        with open(os.path.join(data_dir, "lexigrid.log"), encoding="utf-8", errors="replace") as f:
            answers = re.findall(r"Input after an idle wait answered in .*", f.read())
        print("input to presented frame: " + (answers[-1][len("Input after an idle wait answered in "):]
                                               if answers else "no answered press in the log"))
    finally:
        stop(app, xvfb, data_dir)


if __name__ == "__main__":
    main()
