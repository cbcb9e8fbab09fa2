#!/usr/bin/env bash
# tools/header-cost.sh <build-dir> [-j N] [--top N] [--pch]
# What the engine's translation units parse: preprocesses every engine .cpp (tests excluded) from
# the build's compile_commands.json with its own flags, N at a time, and prints the total and mean
# preprocessed lines, the headers that contribute the most lines over all units, and the project
# headers and directly included outside headers that pull in the most (the lines of everything
# they bring into a unit that the unit had not parsed yet, summed over the units).
# --pch: the headers of the unit's precompiled header count as read already, as in the builds that
# use one (the include check: configure build/include-check first), so only what a unit parses
# beyond them is counted.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 1 ] || { echo "usage: tools/header-cost.sh <build-dir> [-j N] [--top N]" >&2; exit 2; }
dir="$1"; shift
jobs="$(nproc)"; top=25; pch=0
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    --top) top="$2"; shift 2 ;;
    --pch) pch=1; shift ;;
    *) echo "usage: tools/header-cost.sh <build-dir> [-j N] [--top N] [--pch]" >&2; exit 2 ;;
  esac
done
[ -f "$dir/compile_commands.json" ] || { echo "header-cost: no $dir/compile_commands.json (configure first)" >&2; exit 1; }
exec python3 - "$root" "$dir/compile_commands.json" "$jobs" "$top" "$pch" <<'EOF'
import json, multiprocessing, os, re, shlex, subprocess, sys
from collections import Counter

root, db, jobs, top, pch = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5] == "1"
marker = re.compile(r'^# \d+ "(.*)"')

def command(entry):
    """The entry's compile, preprocessing only; without a precompiled header (unless --pch, where its
    headers are read as text and left out of the counts)."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out, skip = [], False
    # Clang's form (-Xclang -include-pch -Xclang <file> -Xclang -include -Xclang <header>): the
    # binary header is left out, the header it was made from read as text (with --pch).
    plain, i = [], 0
    while i < len(args):
        if args[i] == "-Xclang" and i + 3 < len(args) and args[i + 2] == "-Xclang" and args[i + 1] in ("-include-pch", "-include"):
            if args[i + 1] == "-include" and pch: plain += args[i:i + 4]
            i += 4
        else:
            plain.append(args[i]); i += 1
    args = plain
    for i, a in enumerate(args):
        if skip: skip = False; continue
        if a in ("-o", "-MF", "-MT", "-MQ"): skip = True; continue
        if a == "-include" and i + 1 < len(args) and args[i + 1].endswith("cmake_pch.hxx") and not pch: skip = True; continue
        if a in ("-c", "-MD", "-MMD", "-Winvalid-pch"): continue
        out.append(a)
    return out + ["-E", "-H"]

def preprocess(entry):
    """Returns (file, lines, {header: own lines}, [(header, lines brought in, directly from project)])."""
    p = subprocess.run(command(entry), cwd=entry["directory"], capture_output=True, text=True, errors="replace")
    if p.returncode != 0:
        return entry["file"], None, p.stderr[-2000:], None
    # The line markers' flags: 1 enters a file, 2 returns to one. The precompiled header (a forced
    # include, which -H does not list) is everything read while it is open.
    own, current, total, files = Counter(), None, 0, []
    for line in p.stdout.splitlines():
        m = marker.match(line) if line.startswith("# ") else None
        if m:
            current = os.path.normpath(m.group(1))
            flags = line[m.end():].split()
            if "1" in flags: files.append(current)
            elif "2" in flags:
                while files and files[-1] != current: files.pop()
            continue
        if pch and any(f.endswith("cmake_pch.hxx") for f in files): continue
        total += 1
        own[current] += 1
    # -H prints each header as it is opened, nested by dots: a header's subtree is what it brought in.
    nodes, stack = [], []
    for line in p.stderr.splitlines():
        m = re.match(r"^(\.+) (.*)$", line)
        if not m: continue
        depth, path = len(m.group(1)), os.path.normpath(m.group(2))
        while stack and stack[-1][0] >= depth: stack.pop()
        parent = stack[-1][1][0] if stack else entry["file"]
        node = [path, own.get(path, 0), parent.startswith(root + "/")]
        for _, n in stack: n[1] += node[1]
        stack.append((depth, node)); nodes.append(node)
    return entry["file"], total, own, [(n[0], n[1], n[2]) for n in nodes]

entries = [e for e in json.load(open(db))
           if e["file"].endswith(".cpp") and e["file"].startswith(root + "/")
           and not e["file"].startswith(root + "/tests/") and "/build/" not in e["file"][len(root):]]
entries = list({e["file"]: e for e in entries}.values())
own_all, own_tus, incl, incl_tus, ext, ext_tus, totals = Counter(), Counter(), Counter(), Counter(), Counter(), Counter(), []
with multiprocessing.Pool(jobs) as pool:
    for f, total, own, nodes in pool.imap_unordered(preprocess, entries):
        if total is None:
            print(f"header-cost: preprocessing failed: {f}\n{own}", file=sys.stderr); sys.exit(1)
        totals.append(total)
        for h, n in own.items():
            if h and h != os.path.normpath(f) and not h.startswith("<"):
                own_all[h] += n; own_tus[h] += 1
        seen = set()
        for h, n, from_project in nodes:
            if h in seen: continue
            seen.add(h)
            if h.startswith(root + "/"):
                incl[h] += n; incl_tus[h] += 1
            elif from_project:
                ext[h] += n; ext_tus[h] += 1

def name(h): return h[len(root) + 1:] if h.startswith(root + "/") else h
def table(title, c, tus):
    print(f"\n{title}\n{'lines':>12} {'units':>6}  header")
    for h, n in c.most_common(top): print(f"{n:>12,} {tus[h]:>6}  {name(h)}")

print(f"{len(totals)} engine translation units: {sum(totals):,} preprocessed lines, "
      f"mean {sum(totals) // max(1, len(totals)):,}")
table(f"Top {top} headers by their own preprocessed lines, over all units:", own_all, own_tus)
table(f"Top {top} project headers by the lines they bring in, over all units:", incl, incl_tus)
table(f"Top {top} outside headers included by project files, by the lines they bring in:", ext, ext_tus)
EOF
