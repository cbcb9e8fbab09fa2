#!/usr/bin/env python3
"""ci-plan.py: the expected wall time of ./test.sh's stages, from the cost table.

  ci-plan.py check [--table FILE]
      Exits 0 if the table can be read; otherwise prints why on one line and exits 1.
  ci-plan.py estimate <stage> --lines N --cores N --hit RATE [--share FRACTION] [--table FILE]
      Prints the stage's expected wall seconds.
  ci-plan.py lines <root>
      Prints the lines of C and C++ the checkout holds (what the table's rates are per 1,000 of).

The table (tools/ci-cost-table.txt, written by tools/ci-cost.sh) holds, for each stage, the CPU
seconds it took per 1,000 lines of C and C++ from an empty compiler cache ("cold") and from a
warm one ("warm"), and its floor: the wall seconds of its longest single item (a test program,
a run in real time), which no number of cores shortens. The estimate interpolates between cold and
warm by the compiler cache's hit rate in the release build just done, spreads the CPU time over
the usable cores, and takes the floor when that is longer. --share scales a stage that does only
part of its work (the include check's share of the files)."""
import os
import subprocess
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ci-cost-table.txt")
SOURCES = ["*.c", "*.cc", "*.cpp", "*.h", "*.hpp", "*.inl", "*.mm"]


class TableError(Exception):
    pass


def read_table(path):
    """{stage: (cold, warm, floor)}; raises TableError with the reason it cannot be used."""
    try:
        with open(path) as f:
            text = f.read()
    except OSError as e:
        raise TableError(f"the cost table {path} cannot be read ({e.strerror})")
    rows = {}
    for number, line in enumerate(text.splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        fields = line.split()
        if len(fields) != 4:
            raise TableError(f"the cost table {path}, line {number}: expected a stage and three numbers")
        try:
            cold, warm, floor = (float(v) for v in fields[1:])
        except ValueError:
            raise TableError(f"the cost table {path}, line {number}: '{line}' is not numbers")
        if min(cold, warm, floor) < 0:
            raise TableError(f"the cost table {path}, line {number}: a negative cost")
        rows[fields[0]] = (cold, warm, floor)
    if not rows:
        raise TableError(f"the cost table {path} holds no stage")
    return rows


def estimate(row, lines, cores, hit, share=1.0):
    cold, warm, floor = row
    hit = min(max(hit, 0.0), 1.0)
    cpu = (cold * (1.0 - hit) + warm * hit) * lines / 1000.0 * share
    return max(cpu / max(cores, 1), floor)


def count_lines(root):
    files = subprocess.run(["git", "-C", root, "ls-files", "-z", *SOURCES], check=True,
                           capture_output=True).stdout.split(b"\0")
    total = 0
    for name in files:
        if name:
            try:
                with open(os.path.join(root, name.decode()), "rb") as f:
                    total += f.read().count(b"\n")
            except OSError:
                pass
    return total


def option(args, name, default=None):
    if name in args:
        i = args.index(name)
        if i + 1 < len(args):
            return args[i + 1]
        raise SystemExit(f"ci-plan.py: {name} needs a value")
    if default is None:
        raise SystemExit(f"ci-plan.py: {name} is missing")
    return default


def main(args):
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    command, args = args[0], args[1:]
    if command == "lines":
        print(count_lines(args[0] if args else "."))
        return 0
    table = option(args, "--table", TABLE)
    try:
        rows = read_table(table)
    except TableError as e:
        print(e)
        return 1
    if command == "check":
        return 0
    if command == "estimate":
        stage = args[0]
        if stage not in rows:
            print(f"the cost table {table} has no stage '{stage}'")
            return 1
        seconds = estimate(rows[stage], float(option(args, "--lines")), int(option(args, "--cores")),
                           float(option(args, "--hit")), float(option(args, "--share", "1")))
        print(round(seconds))
        return 0
    print(f"ci-plan.py: unknown command {command}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
