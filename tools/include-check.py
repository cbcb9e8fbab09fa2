#!/usr/bin/env python3
"""include-check.py <source root> <build dir> [--ci | file...]
   include-check.py --ci-share <source root>

Compiles every source file of the checkout named in <build dir>/compile_commands.json alone,
front end only (-fsyntax-only), with the flags of its own compile (precompiled headers included),
several at a time: KORVO_JOBS, else CMAKE_BUILD_PARALLEL_LEVEL, else one per usable core. The
build must not batch its sources. Run through tools/build.sh include-check, which configures that
build, makes its generated sources and precompiled headers and sets up the compiler cache. With
files given, checks only those. Prints each file's diagnostics; exits 1 if any file fails to
compile."""
import json
import os
import re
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


SOURCE_EXTENSIONS = (".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def git(root, *args):
    return subprocess.run(["git", "-C", root, *args], check=True, capture_output=True,
                          text=True).stdout


def ci_share(root):
    """(the share's source files, every source file), paths relative to the checkout."""
    files = git(root, "ls-files", "*.c", "*.cc", "*.cpp", "*.h", "*.hpp", "*.inl").split("\n")
    files = [f for f in files if f]
    known = set(files)
    sources = sorted(f for f in files if f.endswith(SOURCE_EXTENSIONS))
    changed = {f for f in git(root, "log", "-50", "--name-only", "--format=", "HEAD").split("\n")
               if f in known}
    # Who includes whom: an include names a file from the checkout's root or from the includer's
    # own folder.
    includers = {}
    for f in files:
        try:
            with open(os.path.join(root, f), errors="replace") as text:
                names = INCLUDE.findall(text.read())
        except OSError:
            continue
        for name in names:
            for target in (name, os.path.normpath(os.path.join(os.path.dirname(f), name))):
                if target in known:
                    includers.setdefault(target, set()).add(f)
                    break
    reached, todo = set(changed), [f for f in changed if not f.endswith(SOURCE_EXTENSIONS)]
    while todo:
        for f in includers.get(todo.pop(), ()):
            if f not in reached:
                reached.add(f)
                todo.append(f)
    turn = int(git(root, "rev-parse", "HEAD").strip()[:8], 16) % 8
    rest = [f for f in sources if f not in reached]
    chosen = {f for f in sources if f in reached} | set(rest[turn::8])
    return sorted(chosen), sources


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--ci-share":
        chosen, sources = ci_share(os.path.realpath(sys.argv[2]))
        print(len(chosen), len(sources))
        return 0
    root, build = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    ci = sys.argv[3:] == ["--ci"]
    wanted = set() if ci else {os.path.realpath(f) for f in sys.argv[3:]}
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    # Sources of the checkout only: not the generated ones in the build folder, nor outside code.
    chosen = {}
    for e in entries:
        path = os.path.realpath(os.path.join(e["directory"], e["file"]))
        if path.startswith(root + os.sep) and not path.startswith(build + os.sep) \
                and (not wanted or path in wanted):
            chosen[path] = e
    if ci:
        share = {os.path.join(root, f) for f in ci_share(root)[0]}
        total = len(chosen)
        chosen = {path: e for path, e in chosen.items() if path in share}
        print(f"include-check: CI's share, {len(chosen)} of {total} files (changed in the last 50 "
              "commits, including a changed header, or in this commit's eighth)")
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
