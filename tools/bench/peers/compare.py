#!/usr/bin/env python3
"""Board generation side by side in one run, as ratios: our generators in-process (bench_Puzzle),
the npm peers in-process (peers.js), the CLI as a whole process, --jobs scaling and the memory of
large --count runs. Every CLI board is checked: all words placed, no filter word readable.

Usage: compare.py BUILD_DIR [--boards N] [--rounds R] [--jobs-boards N]   (scripts/bench peers builds BUILD_DIR in Release first)
The in-process figures are medians of R rounds that alternate ours and the peers' (default 5): on a shared
machine one round can be a third off either way.
Needs node with the peers installed (npm ci in this folder)."""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
DIRECTIONS = [(-1, -1), (-1, 0), (-1, 1), (0, 1), (1, 1), (1, 0), (1, -1), (0, -1)]


def run_timed(command, stdout=subprocess.DEVNULL):
    """Wall seconds and peak resident kilobytes of one process."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=stdout, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(process.pid, 0)
    seconds = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    errors = process.stderr.read().decode()
    if process.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({process.returncode}): {errors}")
    return seconds, usage.ru_maxrss


def peak_run(command):
    """Peak resident kilobytes of one process. A child of this script starts as a copy of it, and the kernel
    counts that copy into the child's peak (this script's own size is the floor); GNU time, a small process,
    starts the command instead when it is there."""
    gnu_time = shutil.which("time")
    if not gnu_time:
        return run_timed(command)[1]
    with tempfile.NamedTemporaryFile(mode="r") as report:
        run_timed([gnu_time, "-f", "%M", "-o", report.name] + command)
        return int(report.read().split()[-1])


def together(command, copies, alone):
    """The sum of the speeds of `copies` runs of command started at once, each against `alone` seconds."""
    start = time.perf_counter()
    # The process objects are kept: a dropped one is reaped by the next Popen, and os.wait() would miss it.
    pending = {}
    for _ in range(copies):
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        pending[process.pid] = process
    speed = 0.0
    while pending:
        pid, status = os.wait()
        process = pending.pop(pid, None)
        if process is None:
            continue
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            sys.exit(f"{' '.join(command)} failed")
        speed += alone / (time.perf_counter() - start)
    return speed


def median_run(command, runs=3):
    results = [run_timed(command) for _ in range(runs)]
    return statistics.median(r[0] for r in results), max(r[1] for r in results)


def readings(grid, longest):
    """Every forward reading of 1 to `longest` letters along the eight directions."""
    rows, cols = len(grid), len(grid[0]) if grid else 0
    found = set()
    for r in range(rows):
        for c in range(cols):
            for dr, dc in DIRECTIONS:
                text = ""
                for k in range(longest):
                    rr, cc = r + k * dr, c + k * dc
                    if not (0 <= rr < rows and 0 <= cc < cols):
                        break
                    text += grid[rr][cc]
                    found.add(text)
    return found


def check_boards(path, words, filter_words, sample=400):
    """Of the first `sample` boards: share placing every word, share with a readable filter word."""
    longest = max(len(f) for f in filter_words)
    full = spoiled = total = 0
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            if total == sample:
                break
            board = json.loads(line)
            grid = ["".join(chr(c) for c in row) for row in board["boardCharacters"]]
            total += 1
            full += sorted(board["usedWords"]) == sorted(words)
            seen = readings(grid, longest)
            spoiled += any(f in seen for f in filter_words)
    return 100.0 * full / total, 100.0 * spoiled / total


def in_process(build, boards):
    out = subprocess.run(
        [str(build / "bench" / "bench_Puzzle"), "--benchmark_filter=^(Classic|LineScan25)/",
         "--benchmark_format=json"],
        check=True, capture_output=True, text=True,
        env=dict(os.environ, LEXIGRID_BENCH_BOARDS=str(boards))).stdout
    results = {}
    for b in json.loads(out)["benchmarks"]:
        generator, config = b["name"].split("/")[:2]
        results[(generator, config)] = {"rate": 1e6 / b["real_time"], "placed": b["placed_pct"], "full": b["full_pct"]}
    return results


def peers(boards):
    if not shutil.which("node"):
        sys.exit("node is needed for the peers (Debian package nodejs), then: npm ci in " + str(HERE))
    if not (HERE / "node_modules").is_dir():
        subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=HERE, check=True)
    out = subprocess.run(["node", "peers.js", str(boards), "--json"], cwd=HERE, check=True, capture_output=True,
                         text=True).stdout
    results = {}
    for line in out.splitlines():
        r = json.loads(line)
        results[(r["generator"], r["config"])] = {"rate": r["boardsPerSecond"], "placed": r["placedPct"],
                                                  "full": r["fullPct"]}
    return results


def median_rates(runs):
    """Per (generator, config): the median rate of the runs, the other figures of the first."""
    merged = {}
    for key, first in runs[0].items():
        merged[key] = dict(first, rate=statistics.median(run[key]["rate"] for run in runs))
    return merged


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=Path)
    parser.add_argument("--boards", type=int, default=2000)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--jobs-boards", type=int, default=10000, help="boards of the --jobs and machine runs")
    args = parser.parse_args()
    build = args.build.resolve()
    lexigrid = str(build / "lexigrid")
    data = json.loads((HERE / "configs.json").read_text())
    work = Path(tempfile.mkdtemp(prefix="lexigrid-peers-"))
    filter_file = work / "filter.txt"
    filter_file.write_text("\n".join(data["filterWords"]) + "\n")

    rounds = [(in_process(build, args.boards), peers(max(args.boards // 4, 100)))  # the second peer is slow
              for _ in range(max(args.rounds, 1))]
    ours, theirs = median_rates([r[0] for r in rounds]), median_rates([r[1] for r in rounds])
    peer = "wordsearch"  # the fastest peer
    print(f"Boards per second, one thread, filter list on ({len(data['filterWords'])} words); "
          f"ratios against {peer} in-process; in-process rates are medians of {len(rounds)} rounds\n")
    print(f"{'grid':6} {'generator':24} {'boards/s':>9} {'ratio':>6} {'placed %':>9} {'full %':>7} {'filter %':>8}")
    for config in data["configs"]:
        name = config["name"]
        base = theirs[(peer, name)]["rate"]
        for generator in ["Classic", "LineScan25"]:
            r = ours[(generator, name)]
            print(f"{name:6} {generator + ' (in-process)':24} {r['rate']:9.0f} {r['rate'] / base:6.2f} "
                  f"{r['placed']:9.1f} {r['full']:7.1f} {'-':>8}")
        words = config["boards"][0]
        words_file = work / f"words-{name}.txt"
        words_file.write_text("\n".join(words) + "\n")
        count = 5000
        command = [lexigrid, "generate", "--rows", str(config["rows"]), "--cols", str(config["cols"]), "--words-file",
                   str(words_file), "--filter-file", str(filter_file), "--count", str(count), "--seed", "1",
                   "--format", "json", "--jobs", "1"]
        seconds, _ = median_run(command)
        out_file = work / f"boards-{name}.json"
        run_timed(command + ["--out", str(out_file)])
        full, spoiled = check_boards(out_file, words, data["filterWords"])
        rate = count / seconds
        print(f"{name:6} {'CLI --jobs 1 json':24} {rate:9.0f} {rate / base:6.2f} {'-':>9} {full:7.1f} {spoiled:8.1f}")
        for p in ["wordsearch", "@blex41/word-search"]:
            r = theirs[(p, name)]
            print(f"{name:6} {p:24} {r['rate']:9.0f} {r['rate'] / base:6.2f} {r['placed']:9.1f} {r['full']:7.1f} "
                  f"{'n/a' if p == 'wordsearch' else '-':>8}")
    print("(filter %: CLI boards where a filter word reads forwards in some direction; wordsearch has no filter)\n")

    big = data["configs"][-1]
    words_file = work / f"words-{big['name']}.txt"
    base = [lexigrid, "generate", "--rows", str(big["rows"]), "--cols", str(big["cols"]), "--words-file",
            str(words_file), "--filter-file", str(filter_file), "--seed", "1", "--format", "json"]
    cores = os.cpu_count() or 1
    count = args.jobs_boards
    single = base + ["--count", str(count), "--jobs", "1"]
    parallel = base + ["--count", str(count), "--jobs", str(cores)]
    # Alternating pairs, the speed-up taken pair by pair: the machine's speed drifts between runs.
    pairs = [(run_timed(single)[0], run_timed(parallel)[0]) for _ in range(args.rounds + 2)]
    one, many = statistics.median(p[0] for p in pairs), statistics.median(p[1] for p in pairs)
    speed_up = statistics.median(p[0] / p[1] for p in pairs)
    print(f"{count} boards {big['name']}: --jobs 1 {one:.3f} s, --jobs {cores} {many:.3f} s, "
          f"speed-up {speed_up:.1f}x (median of {len(pairs)} pairs)")
    # After a --jobs 1 run the other cores have been idle for its whole length, and a VM's idle cores
    # start slowly; the same runs in a row, each kind with its cores already busy:
    warm = [(median_run(single, runs=5)[0], median_run(parallel, runs=9)[0]) for _ in range(args.rounds)]
    print(f"  runs of each kind in a row: --jobs 1 {statistics.median(w[0] for w in warm):.3f} s, --jobs {cores} "
          f"{statistics.median(w[1] for w in warm):.3f} s, speed-up {statistics.median(w[0] / w[1] for w in warm):.1f}x")
    # What the machine gives: as many single-thread runs at once as there are cores, each run's speed
    # taken against a run alone. Shared caches and host threads make a busy core slower than an idle
    # one; that sum of speeds and the time a run spends outside its boards bound any speed-up. Taken
    # twice: with long runs (the cores' steady speed), and with runs of one core's share of a --jobs
    # run, started, as the --jobs runs of the pairs are, right after a --jobs 1 run has left the other
    # cores idle (a VM's idle cores come up to speed over the first milliseconds).
    combined = statistics.median(together(single, cores, median_run(single)[0]) for _ in range(args.rounds))
    share_boards = -(-count // cores)
    share = base + ["--count", str(share_boards), "--jobs", "1"]
    share_alone = median_run(share, runs=5)[0]

    def burst():
        run_timed(single)
        return together(share, cores, share_alone)

    burst_combined = statistics.median(burst() for _ in range(args.rounds))
    fixed = median_run(base + ["--count", "1", "--jobs", "1"], runs=5)[0]

    def bound(speed):
        return one / (fixed + (one - fixed) / speed)

    print(f"machine: {cores} single-thread runs at once go {combined:.1f}x as fast as one alone, "
          f"{burst_combined:.1f}x in runs of one core's share ({share_boards} boards) after a --jobs 1 run; "
          f"with the {fixed * 1000:.1f} ms a run spends outside its boards, --jobs {cores} can reach "
          f"{bound(burst_combined):.1f}x at most after a --jobs 1 run, {bound(combined):.1f}x on busy cores")
    print(f"--jobs {cores} reaches {speed_up / combined:.2f} of the machine's {combined:.1f}x "
          f"({cores} single-thread runs of the whole count at once)")
    small = max(peak_run(base + ["--count", "10"]) for _ in range(3))
    large = peak_run(base + ["--count", "10000"])
    print(f"peak memory: --count 10 {small / 1024:.1f} MB, --count 10000 {large / 1024:.1f} MB, "
          f"ratio {large / small:.2f}{'' if shutil.which('time') else ' (at least this script: no GNU time)'}")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
