#!/usr/bin/env python3
"""Writes the benchmark table: each benchmark program, the pair it compares, both sides' medians
(for a pair of times) and its ratio.

  tools/benchmark-table.py DIR [--before DIR0] [--pairs FILE] [--write [FILE]]
  tools/benchmark-table.py --check BUILD [--pairs FILE]

DIR holds one Google Benchmark JSON file per program (DIR/<program>.json, as
`tools/run-benchmarks.sh <build> --out DIR` writes them). The pairs come from
tools/benchmark-pairs.txt (its head tells the kinds). Every figure is the median of the
repetitions (a run without repetitions stands for its own median). With --before, a second
column holds the ratios of an earlier run. With --write, the run's date and machine (from the
JSON's context) and the table replace the lines between the markers `<!-- benchmark-table -->`
and `<!-- /benchmark-table -->` of FILE (default docs/benchmarks.md); otherwise the table is
printed. A program listed without JSON, or a benchmark missing from its JSON, shows "—".

With --check, BUILD's benchmarks.txt (written when the build is configured) is compared with the
pairs: every program needs at least one pair and every pair a listed program; every benchmark a pair
names must be one the built program lists (--benchmark_list_tests). A program not built yet is
named but does not fail the check. Exits 1 when anything is wrong.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
BEGIN = "<!-- benchmark-table -->"
END = "<!-- /benchmark-table -->"


def read_pairs(path):
    pairs = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = [part.strip() for part in line.split("|")]
            if len(fields) != 3 or not fields[1]:
                sys.exit(f"{path}:{number}: expected 'program | kind arguments | description'")
            kind, *args = fields[1].split()
            wanted = {"time": 2, "realtime": 2, "counter": 2, "inverse": 2, "counters": 3, "none": 1}
            if wanted.get(kind) != len(args):
                sys.exit(f"{path}:{number}: '{kind}' with {len(args)} arguments")
            pairs.append((fields[0], kind, args, fields[2]))
    return pairs


class Runs:
    """The medians of one program's benchmarks: times in nanoseconds and counters, and the run's
    context (date, host, CPUs)."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        rows = document.get("benchmarks", [])
        self.context = document.get("context") or {}
        self.medians = {}
        plain = {}
        for row in rows:
            if row.get("error_occurred"):
                continue
            name = row.get("run_name", row["name"])
            if row.get("run_type") == "aggregate":
                if row.get("aggregate_name") == "median":
                    self.medians[name] = row
            else:
                plain.setdefault(name, []).append(row)
        for name, runs in plain.items():
            if name not in self.medians:
                self.medians[name] = {
                    key: statistics.median(run[key] for run in runs)
                    for key, value in runs[0].items()
                    if isinstance(value, (int, float)) and not isinstance(value, bool)
                } | {"time_unit": runs[0].get("time_unit", "ns")}

    def time(self, name, real):
        row = self.medians.get(name)
        if row is None:
            return None
        return row["real_time" if real else "cpu_time"] * UNIT_NS[row.get("time_unit", "ns")]

    def counter(self, name, counter):
        row = self.medians.get(name)
        return None if row is None else row.get(counter)


def ratio(runs, kind, args):
    """The figure of one pair, and whether it is a ratio (else a time in nanoseconds)."""
    if runs is None:
        return None, kind != "none"
    if kind in ("time", "realtime"):
        real = kind == "realtime" or any("real_time" in a or "manual_time" in a for a in args)
        engine, plain = runs.time(args[0], real), runs.time(args[1], real)
        return (engine / plain if engine is not None and plain else None), True
    if kind == "counter":
        return runs.counter(*args), True
    if kind == "inverse":
        value = runs.counter(*args)
        return (1.0 / value if value else None), True
    if kind == "counters":
        top, bottom = runs.counter(args[0], args[1]), runs.counter(args[0], args[2])
        return (top / bottom if top is not None and bottom else None), True
    real = "real_time" in args[0] or "manual_time" in args[0]
    return runs.time(args[0], real), False


def medians(runs, kind, args):
    """Both sides' medians of a pair of times ("engine / plain"), else "—"."""
    if runs is None or kind not in ("time", "realtime"):
        return "—"
    real = kind == "realtime" or any("real_time" in a or "manual_time" in a for a in args)
    engine, plain = runs.time(args[0], real), runs.time(args[1], real)
    if engine is None or plain is None:
        return "—"
    return f"{shown(engine, False)} / {shown(plain, False)}"


def shown(value, is_ratio):
    if value is None:
        return "—"
    if not is_ratio:
        for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
            if value >= scale:
                return f"{value / scale:.3g} {unit}"
        return f"{value:.3g} ns"
    return f"{value:.3g}x" if value < 100 else f"{value:.0f}x"


def load(folder, program):
    path = os.path.join(folder, program + ".json")
    try:
        return Runs(path)
    except (OSError, ValueError):
        return None


def machine(context):
    """The run's machine in words, from a JSON context."""
    words = [str(context["host_name"])] if context.get("host_name") else []
    if context.get("num_cpus"):
        cpus = "%s CPUs" % context["num_cpus"]
        if context.get("mhz_per_cpu"):
            cpus += " at %s MHz" % context["mhz_per_cpu"]
        words.append(cpus)
    return ", ".join(words) or "machine not recorded"


def run_line(folder, pairs):
    """The date (or the span of dates) and the machine of the run in FOLDER, from its programs'
    JSON contexts; the machine is the first program's."""
    dates, first = [], None
    for program in dict.fromkeys(program for program, _, _, _ in pairs):
        runs = load(folder, program)
        if runs is None or not runs.context:
            continue
        first = first or runs.context
        day = str(runs.context.get("date", ""))[:10]
        if day and day not in dates:
            dates.append(day)
    if first is None:
        return "Run: no JSON with a context in %s." % folder
    dates.sort()
    span = "date not recorded" if not dates else dates[0] if len(dates) == 1 else dates[0] + " to " + dates[-1]
    return "Run: %s on %s." % (span, machine(first))


def table(pairs, folder, before):
    head = ["Program", "Compares (the engine side against the plain one)", "Medians (engine / plain)"]
    head += ["Before", "Today"] if before else ["Ratio"]
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    cache = {}
    for program, kind, args, description in pairs:
        cells = [f"`{program}`", description]
        if (folder, program) not in cache:
            cache[(folder, program)] = load(folder, program)
        cells.append(medians(cache[(folder, program)], kind, args))
        for where in ([before] if before else []) + [folder]:
            key = (where, program)
            if key not in cache:
                cache[key] = load(where, program)
            cells.append(shown(*ratio(cache[key], kind, args)))
        lines.append("| " + " | ".join(cells) + " |")
    return lines


def named_benchmarks(kind, args):
    """The benchmark names of a pair (the counters are not names)."""
    return args[:2] if kind in ("time", "realtime") else args[:1]


def check(pairs, build):
    """The problems of the pairs against the build's benchmark programs, one text each."""
    listed = os.path.join(build, "benchmarks.txt")
    try:
        with open(listed, encoding="utf-8") as f:
            paths = {os.path.basename(line.strip()): line.strip() for line in f if line.strip()}
    except OSError:
        return [f"no {listed}: configure with -DKORVO_BUILD_BENCHMARKS=ON"]
    problems = []
    paired = {program for program, _, _, _ in pairs}
    problems += [f"{program}: no pair in the pairs file" for program in sorted(set(paths) - paired)]
    problems += [f"{program}: paired but not a benchmark program of the build" for program in sorted(paired - set(paths))]
    names = {}
    for program, kind, args, _ in pairs:
        path = paths.get(program)
        if path is None:
            continue
        if program not in names:
            if not os.access(path, os.X_OK):
                print(f"not built, names not checked: {program}")
                names[program] = None
            else:
                done = subprocess.run([path, "--benchmark_list_tests"], capture_output=True, text=True)
                names[program] = set(done.stdout.split()) if done.returncode == 0 else set()
        if names[program] is None:
            continue
        for name in named_benchmarks(kind, args):
            if name not in names[program]:
                problems.append(f"{program}: no benchmark {name}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder", nargs="?")
    parser.add_argument("--before")
    parser.add_argument("--pairs", default=os.path.join(os.path.dirname(__file__), "benchmark-pairs.txt"))
    parser.add_argument("--write", nargs="?", const=os.path.join(ROOT, "docs", "benchmarks.md"), metavar="FILE")
    parser.add_argument("--check", metavar="BUILD")
    options = parser.parse_args()
    if options.check:
        problems = check(read_pairs(options.pairs), options.check)
        for problem in problems:
            print(problem)
        sys.exit(1 if problems else 0)
    if not options.folder:
        parser.error("give the folder of the JSON files, or --check BUILD")
    lines = table(read_pairs(options.pairs), options.folder, options.before)
    if not options.write:
        print("\n".join(lines))
        return
    lines = [run_line(options.folder, read_pairs(options.pairs)), ""] + lines
    try:
        with open(options.write, encoding="utf-8") as f:
            text = f.read().split("\n")
    except OSError as error:
        sys.exit(f"{options.write}: {error.strerror}")
    if BEGIN not in text or END not in text or text.index(END) < text.index(BEGIN):
        sys.exit(f"{options.write}: no lines {BEGIN} and {END}")
    start, end = text.index(BEGIN), text.index(END)
    with open(options.write, "w", encoding="utf-8") as f:
        f.write("\n".join(text[: start + 1] + lines + text[end:]))


if __name__ == "__main__":
    main()
