#!/usr/bin/env python3
"""CI's time budget: tools/ci-plan.py's cost table and estimates, tools/include-check.py's CI share
of the files, and ./test.sh --ci itself, run in a scratch checkout whose build tools are stubs that
only say what they were asked (so the budget's decisions, the stage table and the failure paths run
in seconds)."""
import os
import runpy
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import types
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))


def load(path):
    """The script's top-level names, as a module's attributes."""
    return types.SimpleNamespace(**runpy.run_path(path))


plan = load(os.path.join(ROOT, "tools", "ci-plan.py"))
include_check = load(os.path.join(ROOT, "tools", "include-check.py"))


def git(cwd, *args):
    subprocess.run(["git", "-C", cwd, *args], check=True, capture_output=True,
                   env=dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@t", GIT_COMMITTER_NAME="t",
                            GIT_COMMITTER_EMAIL="t@t"))


def write(path, text, executable=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    if executable:
        os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


class CostTableTests(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.table = os.path.join(self.dir.name, "table.txt")

    def tearDown(self):
        self.dir.cleanup()

    def test_bad_tables_say_why(self):
        cases = [
            ("", "holds no stage"),
            ("# only a comment\n", "holds no stage"),
            ("release-build 1.0 2.0\n", "line 1: expected a stage and three numbers"),
            ("# c\nrelease-build 1.0 x 3\n", "line 2: 'release-build 1.0 x 3' is not numbers"),
            ("release-build 1.0 -2 3\n", "line 1: a negative cost"),
        ]
        for text, reason in cases:
            with self.subTest(text=text):
                write(self.table, text)
                with self.assertRaises(plan.TableError) as caught:
                    plan.read_table(self.table)
                self.assertIn(reason, str(caught.exception))
        with self.assertRaises(plan.TableError) as caught:
            plan.read_table(os.path.join(self.dir.name, "missing.txt"))
        self.assertIn("cannot be read", str(caught.exception))

    def test_rows_and_comments(self):
        write(self.table, "# head\nrelease-build 3.5 0.25 20  # trailing\n\nlong 0.1 0.1 1500\n")
        self.assertEqual(plan.read_table(self.table),
                         {"release-build": (3.5, 0.25, 20.0), "long": (0.1, 0.1, 1500.0)})

    def test_estimates(self):
        # (cold, warm, floor), lines, cores, hit, share -> seconds
        cases = [
            ((4.0, 1.0, 0.0), 1000000, 2, 0.0, 1.0, 2000.0),   # cold: 4,000 CPU-s on two cores
            ((4.0, 1.0, 0.0), 1000000, 2, 1.0, 1.0, 500.0),    # warm
            ((4.0, 1.0, 0.0), 1000000, 2, 0.5, 1.0, 1250.0),   # half the compiles hit
            ((4.0, 1.0, 0.0), 1000000, 8, 0.0, 0.25, 125.0),   # a quarter of the work on eight cores
            ((4.0, 1.0, 900.0), 1000000, 15, 0.0, 1.0, 900.0),  # the longest piece is the floor
            ((4.0, 1.0, 0.0), 1000000, 2, 7.0, 1.0, 500.0),    # a rate past 1 counts as 1
            ((4.0, 1.0, 0.0), 1000000, 0, 0.0, 1.0, 4000.0),   # no core counts as one
        ]
        for row, lines, cores, hit, share, seconds in cases:
            with self.subTest(row=row, cores=cores, hit=hit, share=share):
                self.assertAlmostEqual(plan.estimate(row, lines, cores, hit, share), seconds)

    def test_checkout_table_covers_every_stage_test_sh_plans(self):
        rows = plan.read_table(plan.TABLE)
        for stage in ("release-build", "release-tests", "long", "benchmarks", "include-check",
                      "include-check-gcc", "sanitize-build", "sanitize-tests", "sanitize-fuzzers",
                      "tsan-build", "tsan-tests"):
            self.assertIn(stage, rows)


class IncludeShareTests(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        git(self.root, "init", "-q")
        # base.h <- mid.h <- user.cpp (through the includer's own folder); other*.cpp untouched.
        write(os.path.join(self.root, "lib/base.h"), "int base();\n")
        write(os.path.join(self.root, "lib/mid.h"), '#include "base.h"\n')
        write(os.path.join(self.root, "app/user.cpp"), '#include "lib/mid.h"\n')
        for i in range(80):
            write(os.path.join(self.root, f"rest/other{i:02}.cpp"), "int x;\n")
        git(self.root, "add", "-A")
        git(self.root, "commit", "-qm", "old")
        # 50 later commits that touch none of them: the first commit falls out of the window.
        for i in range(50):
            write(os.path.join(self.root, "notes.txt"), f"{i}\n")
            git(self.root, "add", "-A")
            git(self.root, "commit", "-qm", f"note {i}")

    def tearDown(self):
        self.dir.cleanup()

    def commit(self, path, text):
        write(os.path.join(self.root, path), text)
        git(self.root, "add", "-A")
        git(self.root, "commit", "-qm", "change")

    def test_a_changed_header_brings_its_includers_through_other_headers(self):
        self.commit("lib/base.h", "int base(int);\n")
        chosen, sources = include_check.ci_share(self.root)
        self.assertEqual(len(sources), 81)
        self.assertIn("app/user.cpp", chosen)
        # The rest: one eighth of the 80 untouched files.
        self.assertEqual(len([f for f in chosen if f.startswith("rest/")]), 10)

    def test_a_changed_source_is_checked_and_changes_past_the_window_are_not(self):
        # The headers changed only in the first commit, 51 commits back.
        self.commit("rest/other05.cpp", "int y;\n")
        chosen, _ = include_check.ci_share(self.root)
        self.assertIn("rest/other05.cpp", chosen)
        # The changed file and an eighth of the other 80 (user.cpp among them or not).
        self.assertEqual(len(chosen), 11)


STUB = """#!/bin/bash
echo "stub $(basename "$0") $*"
# About a second and a half of CPU, for the stage's CPU figure.
[ -n "${BURN_STEP:-}" ] && [ "${BURN_STEP}" = "$(basename "$0") $*" ] && python3 -c "sum(range(40000000))"
[ "${FAIL_STEP:-}" = "$(basename "$0") $*" ] && exit 3
[ "${SLEEP_STEP:-}" = "$(basename "$0") $*" ] && sleep 60
exit 0
"""


class BudgetRunTests(unittest.TestCase):
    """./test.sh on a scratch checkout: the real script, ci-plan.py and include-check.py; stub
    builds, tests and benchmark runs."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.dir.name, "checkout")
        tools = os.path.join(self.root, "tools")
        os.makedirs(tools)
        shutil.copy(os.path.join(ROOT, "test.sh"), self.root)
        for name in ("ci-plan.py", "include-check.py", "cache-counts.sh"):
            shutil.copy(os.path.join(ROOT, "tools", name), tools)
        for name in ("setup-deps.sh", "build.sh", "run-benchmarks.sh", "fuzz.sh"):
            write(os.path.join(tools, name), STUB, executable=True)
        write(os.path.join(tools, "library-graph.py"), "print('graph')\n")
        write(os.path.join(self.root, "build", "release", "benchmarks.txt"), "/nowhere/OneBenchmark\n")
        write(os.path.join(self.root, "a.cpp"), "int a;\n" * 1000)
        self.bin = os.path.join(self.dir.name, "bin")
        write(os.path.join(self.bin, "ctest"), STUB, executable=True)
        # No compiler cache: the release build counts as cold.
        write(os.path.join(self.bin, "ccache"), "#!/bin/bash\nexit 1\n", executable=True)
        # 1,000 lines at 360 CPU-s per 1,000 lines on one core: every optional stage costs 6 min.
        self.table(360)
        git(self.root, "init", "-q")
        git(self.root, "add", "-A")
        git(self.root, "commit", "-qm", "scratch")

    def tearDown(self):
        self.dir.cleanup()

    def table(self, cost):
        rows = ["release-build", "release-tests", "long", "benchmarks", "include-check",
                "include-check-gcc", "sanitize-build", "sanitize-tests", "sanitize-fuzzers",
                "tsan-build", "tsan-tests"]
        write(os.path.join(self.root, "tools", "ci-cost-table.txt"),
              "".join(f"{r} {cost} {cost} 0\n" for r in rows))

    def run_script(self, *args, **env):
        environment = dict(os.environ, PATH=self.bin + os.pathsep + os.environ["PATH"], KORVO_JOBS="1")
        # CI's own settings (.ci/run) are not the scratch checkout's.
        for name in ("KORVO_CI_BUDGET", "KORVO_PRUNE_BUILDS", "CI", "KORVO_FUZZ_BUDGET"):
            environment.pop(name, None)
        environment.update(env)
        done = subprocess.run(["taskset", "-c", "0", os.path.join(self.root, "test.sh"), *args],
                              cwd=self.root, capture_output=True, text=True, env=environment)
        return done.returncode, done.stdout + done.stderr

    def stage_table(self, output):
        lines = output[output.index("== stages"):].splitlines()[2:9]
        # "<stage> <result> <time>", where a result may be two words ("not run").
        return {line[:15].strip(): line[15:25].strip() for line in lines}

    def test_full_run_runs_every_stage(self):
        status, output = self.run_script()
        self.assertEqual(status, 0, output)
        self.assertEqual(set(self.stage_table(output).values()), {"passed"})
        self.assertIn("stub ctest --test-dir build/release -j 1 -L long", output)
        self.assertIn("stub build.sh include-check-gcc", output)
        self.assertTrue(output.rstrip().endswith("All tests passed."))

    def test_a_stage_reports_the_cpu_its_commands_used(self):
        status, output = self.run_script(BURN_STEP="build.sh release")
        self.assertEqual(status, 0, output)
        line = next(l for l in output.splitlines() if l.startswith("-- release: build: "))
        cpu = int(line.split(", ")[1].split()[0])
        self.assertGreaterEqual(cpu, 1, line)

    def test_budget_defers_what_does_not_fit(self):
        # 10 minutes: the release stage always runs; long and benchmarks (one row, 6 min) fit, the
        # include checks and tsan (two rows), and sanitize (three), do not.
        status, output = self.run_script("--ci", KORVO_CI_BUDGET="10")
        self.assertEqual(status, 0, output)
        self.assertEqual(self.stage_table(output),
                         {"graph": "passed", "release": "passed", "long": "passed", "benchmarks": "passed",
                          "include-check": "deferred", "sanitize": "deferred", "tsan": "deferred"})
        self.assertIn("estimate 1080 s", output)
        self.assertIn("deferred (not run, not passed): include-check sanitize tsan.", output)
        self.assertNotIn("All tests passed.", output)
        self.assertNotIn("stub build.sh sanitize", output)

    def test_a_stage_past_the_deadline_is_stopped_and_never_passes(self):
        # Estimates of a second each; the long stage (a 60 s sleep) outruns the budget (24 s, so the
        # stages before it start in time on a loaded machine too; no grace): stopped with what it
        # started; what follows it in the rotation is deferred.
        self.table(1)
        started = time.monotonic()
        status, output = self.run_script("--ci", KORVO_CI_BUDGET="0.4", KORVO_CI_GRACE="0",
                                         SLEEP_STEP="ctest --test-dir build/release -j 1 -L long --no-tests=ignore")
        self.assertEqual(status, 0, output)
        self.assertLess(time.monotonic() - started, 58, "the sleeping stage was stopped")
        table = self.stage_table(output)
        self.assertEqual(table["long"], "stopped", output)
        for unit in ("benchmarks", "include-check", "sanitize", "tsan"):
            self.assertIn(table[unit], ("passed", "deferred"), unit)  # before the long stage, or after the deadline
        # The closing line (the shell may report the stopped command after it, on stderr).
        closing = next(line for line in output.splitlines() if line.startswith("Every stage run passed"))
        self.assertIn("stopped at the deadline (not passed): long.", closing)
        self.assertNotIn("All tests passed.", output)

    def test_a_budget_that_fits_runs_everything_and_the_include_share(self):
        status, output = self.run_script("--ci", KORVO_CI_BUDGET="500")
        self.assertEqual(status, 0, output)
        self.assertEqual(set(self.stage_table(output).values()), {"passed"})
        self.assertIn("stub build.sh include-check-gcc --ci", output)
        self.assertTrue(output.rstrip().endswith("All tests passed."))

    def test_bad_budget_or_table_runs_every_stage_and_says_why(self):
        status, output = self.run_script("--ci", KORVO_CI_BUDGET="eighty")
        self.assertEqual(status, 0, output)
        self.assertIn("CI mode: KORVO_CI_BUDGET 'eighty' is not a number of minutes; every stage runs", output)
        self.assertEqual(set(self.stage_table(output).values()), {"passed"})
        os.remove(os.path.join(self.root, "tools", "ci-cost-table.txt"))
        status, output = self.run_script("--ci", KORVO_CI_BUDGET="1")
        self.assertEqual(status, 0, output)
        self.assertIn("cannot be read", output)
        self.assertEqual(set(self.stage_table(output).values()), {"passed"})

    def test_a_failing_stage_fails_and_is_named(self):
        status, output = self.run_script("--ci", KORVO_CI_BUDGET="500", FAIL_STEP="build.sh sanitize")
        self.assertNotEqual(status, 0)
        table = self.stage_table(output)
        self.assertEqual(table["sanitize"], "FAILED")
        self.assertIn("FAILED in stage: sanitize: build", output.splitlines()[-1])
        status, output = self.run_script(FAIL_STEP="ctest --test-dir build/release -j 1 -LE fuzz|long")
        self.assertNotEqual(status, 0)
        table = self.stage_table(output)
        self.assertEqual(table["release"], "FAILED")
        self.assertEqual(table["tsan"], "not run")


if __name__ == "__main__":
    unittest.main()
