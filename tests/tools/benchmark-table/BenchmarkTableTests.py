#!/usr/bin/env python3
"""tools/benchmark-table.py: the ratio of each kind of pair from the medians of a run (and "—" where
a program or a benchmark is missing), the benchmarks page's table replaced between its markers with
the run's date and machine and a before column, and --check of the pairs against a build's benchmark programs. And on this checkout: every
benchmark program declared in the CMake files has a pair."""
import json
import os
import re
import stat
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
TOOL = os.path.join(ROOT, "tools", "benchmark-table.py")

PAIRS = """# a comment line
Prog | time BM_Engine BM_Plain | cpu time over cpu time
Prog | time BM_Threaded/real_time BM_Plain | real time when a side is a real-time run
Prog | counter BM_Engine ratio | a counter that is the ratio
Prog | inverse BM_Engine speedup | one over a throughput counter
Prog | counters BM_Engine top bottom | one counter over another
Prog | none BM_Plain | no plain side
Prog | time BM_Engine BM_Gone | a benchmark missing from the run
Other | time BM_A BM_B | a program without JSON
"""


def row(name, cpu, real, unit="ns", **counters):
    return dict({"name": name, "run_name": name, "run_type": "iteration", "cpu_time": cpu, "real_time": real,
                 "time_unit": unit}, **counters)


def write_run(folder, program, rows, context=None):
    with open(os.path.join(folder, program + ".json"), "w") as f:
        json.dump(dict({"benchmarks": rows}, **({"context": context} if context else {})), f)


def run(*args):
    done = subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class BenchmarkTableTests(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.pairs = os.path.join(self.root, "pairs.txt")
        with open(self.pairs, "w") as f:
            f.write(PAIRS)
        self.run = os.path.join(self.root, "run")
        os.mkdir(self.run)
        # Five repetitions each: the medians are 40, 10, 2 us (real) and the counters' middles.
        rows = []
        for cpu in (41, 40, 39, 90, 38):
            rows.append(row("BM_Engine", cpu, cpu, ratio=3.0 + cpu / 1000, speedup=4.0, top=6.0, bottom=2.0))
        for cpu in (10, 11, 9, 10, 30):
            rows.append(row("BM_Plain", cpu, cpu))
        for real in (2, 2, 2, 2, 2):
            rows.append(row("BM_Threaded/real_time", 0.5, real, unit="us"))
        write_run(self.run, "Prog", rows, {"date": "2026-12-19T10:00:00+00:00", "host_name": "bench-1",
                                           "num_cpus": 15, "mhz_per_cpu": 2400})
        write_run(self.run, "Other", [], {"date": "2026-12-21T09:00:00+00:00", "host_name": "bench-1"})

    def tearDown(self):
        self.dir.cleanup()

    def cells(self, out):
        return [line.split(" | ")[-1].rstrip(" |") for line in out.splitlines()[2:]]

    def test_each_kind_of_pair_from_the_medians(self):
        status, out = run(self.run, "--pairs", self.pairs)
        self.assertEqual(status, 0, out)
        self.assertEqual(self.cells(out), ["4x", "200x", "3.04x", "0.25x", "3x", "10 ns", "—", "—"])
        self.assertIn("| `Prog` | cpu time over cpu time | 40 ns / 10 ns | 4x |", out)
        self.assertIn("| `Prog` | real time when a side is a real-time run | 2 µs / 10 ns | 200x |", out)
        self.assertIn("| `Prog` | a counter that is the ratio | — | 3.04x |", out)

    def test_the_page_table_is_replaced_between_its_markers_with_the_run_and_a_before_column(self):
        before = os.path.join(self.root, "before")
        os.mkdir(before)
        # A run's median aggregate stands for its repetitions.
        median = dict(row("BM_Engine", 80, 80), run_type="aggregate", aggregate_name="median")
        mean = dict(row("BM_Engine", 500, 500), run_type="aggregate", aggregate_name="mean")
        write_run(before, "Prog", [row("BM_Engine", 1, 1), median, mean, row("BM_Plain", 10, 10)])
        page = os.path.join(self.root, "benchmarks.md")
        with open(page, "w") as f:
            f.write("# Title\n<!-- benchmark-table -->\nold line\n<!-- /benchmark-table -->\ntail\n")
        status, out = run(self.run, "--pairs", self.pairs, "--before", before, "--write", page)
        self.assertEqual(status, 0, out)
        with open(page) as f:
            text = f.read()
        self.assertNotIn("old line", text)
        self.assertTrue(text.startswith("# Title\n<!-- benchmark-table -->\n"
                                        "Run: 2026-12-19 to 2026-12-21 on bench-1, 15 CPUs at 2400 MHz.\n\n| Program |"), text)
        self.assertTrue(text.endswith("<!-- /benchmark-table -->\ntail\n"), text)
        self.assertIn("| `Prog` | cpu time over cpu time | 40 ns / 10 ns | 8x | 4x |", text)

        # A run without contexts says so; a page without markers, or without the file, fails.
        bare = os.path.join(self.root, "bare")
        os.mkdir(bare)
        write_run(bare, "Prog", [row("BM_Engine", 1, 1)])
        status, out = run(bare, "--pairs", self.pairs, "--write", page)
        self.assertEqual(status, 0, out)
        with open(page) as f:
            self.assertIn("<!-- benchmark-table -->\nRun: no JSON with a context in %s.\n" % bare, f.read())
        for text in ("no markers\n", "<!-- /benchmark-table -->\n<!-- benchmark-table -->\n"):
            with open(page, "w") as f:
                f.write(text)
            status, out = run(self.run, "--pairs", self.pairs, "--write", page)
            self.assertEqual(status, 1, out)
            self.assertIn("no lines <!-- benchmark-table --> and <!-- /benchmark-table -->", out)
        status, out = run(self.run, "--pairs", self.pairs, "--write", os.path.join(self.root, "missing.md"))
        self.assertEqual(status, 1, out)

    def test_a_malformed_pair_line_names_its_line(self):
        with open(self.pairs, "a") as f:
            f.write("Prog | counters BM_Engine top | two counters needed\n")
        status, out = run(self.run, "--pairs", self.pairs)
        self.assertEqual(status, 1)
        self.assertIn("pairs.txt:10: 'counters' with 2 arguments", out)

    def test_check_compares_the_pairs_with_the_build(self):
        build = os.path.join(self.root, "build")
        os.mkdir(build)
        programs = {}
        for name, listed in (("Prog", ["BM_Engine", "BM_Plain", "BM_Threaded/real_time"]), ("Extra", ["BM_X"])):
            path = os.path.join(build, name)
            with open(path, "w") as f:
                f.write("#!/bin/sh\nprintf '%s\\n' " + " ".join(listed) + "\n")
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
            programs[name] = path
        never_built = os.path.join(build, "Other")
        with open(os.path.join(build, "benchmarks.txt"), "w") as f:
            f.write("\n".join([programs["Prog"], programs["Extra"], never_built]) + "\n")
        status, out = run("--check", build, "--pairs", self.pairs)
        self.assertEqual(status, 1, out)
        self.assertEqual(sorted(line for line in out.splitlines()),
                         sorted(["Extra: no pair in the pairs file", "Prog: no benchmark BM_Gone",
                                 "not built, names not checked: Other"]))

        with open(self.pairs, "w") as f:
            f.write("Prog | time BM_Engine BM_Plain | fine\nExtra | none BM_X | alone\nOther | none BM_A | later\n")
        status, out = run("--check", build, "--pairs", self.pairs)
        self.assertEqual(status, 0, out)

    def test_every_benchmark_program_of_the_checkout_has_a_pair(self):
        declared = set()
        for folder, _, files in os.walk(ROOT):
            if "/build" in folder.replace(ROOT, "") or "/.git" in folder:
                continue
            if "CMakeLists.txt" in files:
                with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
                    declared |= set(re.findall(r"^\s*korvo_benchmark\(\s*(\w+)", f.read(), re.M))
        paired = set()
        with open(os.path.join(ROOT, "tools", "benchmark-pairs.txt"), encoding="utf-8") as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    paired.add(line.split("|")[0].strip())
        self.assertGreater(len(declared), 100)
        self.assertEqual(sorted(declared - paired), [])
        self.assertEqual(sorted(paired - declared), [])


if __name__ == "__main__":
    unittest.main()
