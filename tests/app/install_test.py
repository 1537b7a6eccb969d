#!/usr/bin/env python3
"""Installs the program into a fresh prefix and runs it from an unrelated folder.

Usage: install_test.py CMAKE BUILD_DIR
"""

import os
import shlex
import subprocess
import sys
import tempfile

cmake, build = sys.argv[1], sys.argv[2]


def run(args, cwd, **kwargs):
    result = subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=120, **kwargs)
    if result.returncode != 0:
        sys.exit(f"{' '.join(args)} failed ({result.returncode}):\n{result.stdout}\n{result.stderr}")
    return result


with tempfile.TemporaryDirectory(prefix="lexigrid-install-") as top:
    # A prefix whose name needs quoting in the desktop entry.
    prefix, elsewhere, data = (os.path.join(top, name) for name in ("my prefix", "elsewhere", "data"))
    os.makedirs(elsewhere)
    # Stripped, as the README says.
    run([cmake, "--install", build, "--prefix", prefix, "--strip"], cwd=top)
    for part in ("bin/lexigrid", "bin/lexigrid-full", "share/lexigrid/assets/data/LexigridData.json",
                 "etc/lexigrid/lexigrid.json", "share/applications/lexigrid.desktop",
                 "share/icons/hicolor/64x64/apps/lexigrid.png"):
        if not os.path.isfile(os.path.join(prefix, part)):
            sys.exit(f"the install lacks {part}")

    # Reminders with the game closed: the user timer, enabled, runs the installed program by its full path.
    units = os.path.join(prefix, "lib", "systemd", "user")
    with open(os.path.join(units, "lexigrid-reminders.service")) as f:
        service = f.read()
    want = f"ExecStart={os.path.join(prefix, 'bin', 'lexigrid')} notifications --deliver-due"
    if want not in service:
        sys.exit(f"the reminder service does not run {want}:\n{service}")
    link = os.path.join(units, "timers.target.wants", "lexigrid-reminders.timer")
    if os.readlink(link) != "../lexigrid-reminders.timer" or not os.path.isfile(link):
        sys.exit("the reminder timer is not enabled")

    # No override of any folder: what the program needs is found beside it.
    env = {k: v for k, v in os.environ.items() if k not in ("LEXIGRID_ASSETS", "LEXIGRID_CONFIG")}
    env["XDG_DATA_HOME"] = data
    exe = os.path.join(prefix, "bin", "lexigrid")
    board = run([exe, "generate"], cwd=elsewhere, env=env).stdout
    if len([line for line in board.splitlines() if line.strip()]) < 5:
        sys.exit(f"generate printed no board:\n{board}")
    # ui-gallery is run by the full program, which the installed lexigrid finds beside it.
    run([exe, "ui-gallery", "--headless", "--screenshot", "x.png"], cwd=elsewhere, env=env)
    with open(os.path.join(elsewhere, "x.png"), "rb") as f:
        if f.read(8) != b"\x89PNG\r\n\x1a\n":
            sys.exit("ui-gallery wrote no PNG")

    # The desktop entry starts the installed program by its absolute path: a menu's PATH may lack the prefix.
    with open(os.path.join(prefix, "share", "applications", "lexigrid.desktop")) as f:
        execs = [line[len("Exec="):] for line in f.read().splitlines() if line.startswith("Exec=")]
    if len(execs) != 1:
        sys.exit(f"the desktop entry has {len(execs)} Exec lines")
    # The format's string escapes first (a doubled backslash), then its quoting rules, which are the shell's.
    command = shlex.split(execs[0].replace("\\\\", "\\"))
    if command != [exe, "play"]:
        sys.exit(f"the desktop entry runs {command}, not {exe} play")
    bare = {"PATH": "", "XDG_DATA_HOME": data}
    run(command + ["--headless", "--frames", "1"], cwd=elsewhere, env=bare)

    # The resources read are the installed ones, not the source tree's.
    installed = os.path.join(prefix, "share", "lexigrid", "assets", "data", "ui_gallery.json")
    os.remove(installed)
    log = run([exe, "ui-gallery", "--headless", "--screenshot", "y.png"], cwd=elsewhere, env=env)
    if "Could not read " + installed not in log.stdout + log.stderr:
        sys.exit(f"the gallery did not read {installed}:\n{log.stdout}\n{log.stderr}")
print("installed program runs from another folder")
