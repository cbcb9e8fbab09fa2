#!/usr/bin/env python3
"""include-check.py <source root> <build dir> [file...]

Compiles every source file of the checkout named in <build dir>/compile_commands.json alone,
front end only (-fsyntax-only), with the flags of its own compile (precompiled headers included),
several at a time: KORVO_JOBS, else CMAKE_BUILD_PARALLEL_LEVEL, else one per usable core. The
build must not batch its sources. Run through tools/build.sh include-check, which configures that
build, makes its generated sources and precompiled headers and sets up the compiler cache. With
files given, checks only those. Prints each file's diagnostics; exits 1 if any file fails to
compile."""
import json
import os
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


CCACHE = shutil.which("ccache")


def check_command(entry):
    """The entry's compile command, writing no object (-o and its path dropped, -fsyntax-only
    added), through the compiler cache when there is one. The cache's depend mode reads the
    dependency file the compiler writes beside where the object would go."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, skip, obj = [], False, None
    for a in args:
        if skip:
            skip, obj = False, a
        elif a == "-o":
            skip = True
        else:
            out.append(a)
    if obj and "-MF" not in out:
        depfile = os.path.join(entry["directory"], obj + ".check.d")
        os.makedirs(os.path.dirname(depfile), exist_ok=True)
        out += ["-MD", "-MF", depfile]
    if CCACHE and os.path.basename(out[0]) != "ccache":
        out = [CCACHE] + out
    return out + ["-fsyntax-only"]


def main():
    root, build = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    wanted = {os.path.realpath(f) for f in sys.argv[3:]}
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    # Sources of the checkout only: not the generated ones in the build folder, nor outside code.
    chosen = {}
    for e in entries:
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if path.startswith(root + os.sep) and not path.startswith(build + os.sep) \
                and (not wanted or path in wanted):
            chosen[path] = e
    if wanted and len(chosen) != len(wanted):
        missing = sorted(wanted - set(chosen))
        print("include-check: not compiled by this build: " + ", ".join(missing), file=sys.stderr)
        return 2

    def run(item):
        path, entry = item
        p = subprocess.run(check_command(entry), cwd=entry["directory"], capture_output=True,
                           text=True, errors="replace")
        return path, p.returncode, p.stdout + p.stderr

    failed = []
    jobs = os.environ.get("KORVO_JOBS") or os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL")
    jobs = int(jobs) if jobs else len(os.sched_getaffinity(0))
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for path, status, output in pool.map(run, sorted(chosen.items())):
            if output.strip():
                print(output, end="" if output.endswith("\n") else "\n")
            if status != 0:
                failed.append(os.path.relpath(path, root))
    print(f"include-check: {len(chosen)} files compiled alone, {len(failed)} failed")
    for f in failed:
        print(f"include-check: FAILED {f}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
