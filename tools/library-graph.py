#!/usr/bin/env python3
"""library-graph.py [--source DIR] [--links LIBRARY | --markdown] [--check-markdown FILE] [build dir]

The engine's and the game's library graphs as the configured build has them: configures the build
folder (default build/library-graph, a configure-only tree without the tests) of the checkout (or
of DIR), reads the link graph CMake writes (--graphviz), the libraries' folders and sources and the
cache (the CMake file API), and prints the engine libraries in layers, lowest first: a library's
layer is one above the highest layer it links.

Every cycle is printed with its edges, and the include edges that run up: a file of one library
including a header of a library it does not link (directly or through others). A file belongs to
the library that compiles it; a header to the library that compiles its .cpp, else to the library
of its folder (of the folder above it when its own has none). A header of a folder with several
libraries that none of them compiles a .cpp of is shared: it is part of each library that
includes it. An include that runs up must be named as a seam
in the README's Layout section (one entry there names both files).

The game's libraries (those under game/) are layered apart, on their links to each other: a cycle
among them fails unless it lies within one of today's cycles that tools/game-library-cycles.txt
lists, and a library listed there that is no longer in a cycle fails too (take it off the list).
A game library links, besides other game libraries, only what the configured cache's
KORVO_GAME_LINKS names (the script API and runtime, the UI library and the game-facing kits;
game/CMakeLists.txt sets it). The shell's link to the game image is not part of the engine's layers.

Exits 1 when there is a cycle, an include runs up that the Layout does not name, or a game library
links outside its set, or an engine library links a kit. With --links, prints only the libraries LIBRARY links, directly or through
others, one a line. With --markdown, prints only the engine's layers as a markdown table, the kits
under Kits/ in a last row of their own with each library's layer (a cycle,
of the engine's or a game cycle not listed, is printed with its edges instead, exit 1). With
--check-markdown FILE, the lines of FILE between `<!-- library-layers -->` and
`<!-- /library-layers -->` must be that table too (exit 1 otherwise, with the difference)."""
import argparse
import collections
import difflib
import glob
import json
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
ENGINE_FOLDERS = ("Runtime", "External", "Platform", "PlatformDependent", "Classes", "ReravUveruv.UI", "ReravUveruv.CrashLog", "Kits")
# The game-facing kits, written against the script API: layered with the engine, printed in a band
# of their own.
KIT_FOLDERS = ("Kits",)
GAME_FOLDERS = ("game",)
GAME_CYCLES_FILE = os.path.join("tools", "game-library-cycles.txt")
GAME_LINKS_VARIABLE = "KORVO_GAME_LINKS"
SOURCE_SUFFIXES = (".cpp", ".cc", ".c", ".mm")
FILE_SUFFIXES = SOURCE_SUFFIXES + (".h", ".hpp", ".inl", ".inc")
QUERY_CLIENT = "client-library-graph"
BEGIN, END = "<!-- library-layers -->", "<!-- /library-layers -->"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def configure(build):
    """Configures the build folder with the graph and the file API's code model requested;
    returns the graph file and the code model's reply folder."""
    query = os.path.join(build, ".cmake", "api", "v1", "query", QUERY_CLIENT)
    os.makedirs(query, exist_ok=True)
    for kind in ("codemodel-v2", "cache-v2"):
        open(os.path.join(query, kind), "w").close()
    out = os.path.join(build, "library-graph")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w") as f:
        f.write("set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n"
                "set(GRAPHVIZ_EXECUTABLES FALSE)\nset(GRAPHVIZ_EXTERNAL_LIBS FALSE)\n")
    dot = os.path.join(out, "libraries.dot")
    command = ["cmake", "-S", ROOT, "-B", build, "-Wno-dev", "--graphviz=" + dot]
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        command += ["-DKORVO_BUILD_TESTS=OFF"]
        if shutil.which("ninja"):
            command += ["-G", "Ninja"]
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        sys.exit("library-graph: configuring %s failed" % build)
    return dot, os.path.join(build, ".cmake", "api", "v1", "reply")


def engine_folder(path):
    return path.split("/")[0] in ENGINE_FOLDERS


def game_folder(path):
    return path.split("/")[0] in GAME_FOLDERS


def reply_of(reply, kind):
    index = sorted(glob.glob(os.path.join(reply, "index-*.json")))[-1]
    with open(index) as f:
        name = json.load(f)["reply"][QUERY_CLIENT][kind]["jsonFile"]
    with open(os.path.join(reply, name)) as f:
        return json.load(f)


def read_libraries(reply):
    """{name: (folder, [sources])} of the engine's compiled libraries and of the game's, from the
    code model, and the set of engine sources that programs compile (no library's)."""
    configuration = reply_of(reply, "codemodel-v2")["configurations"][0]
    libraries, game, programs = {}, {}, set()
    for entry in configuration["targets"]:
        with open(os.path.join(reply, entry["jsonFile"])) as f:
            target = json.load(f)
        folder = target["paths"]["source"]
        if game_folder(folder):
            if target["type"].endswith("_LIBRARY"):
                game[target["name"]] = (folder, [])
            continue
        if not engine_folder(folder):
            continue
        sources = [s["path"] for s in target.get("sources", [])
                   if not s.get("isGenerated") and not os.path.isabs(s["path"])]
        if target["type"].endswith("_LIBRARY"):
            libraries[target["name"]] = (folder, sources)
        else:
            programs.update(sources)
    return libraries, game, programs


def read_game_links_allowed(reply):
    """The libraries outside the game that game libraries may link: the cache's KORVO_GAME_LINKS."""
    for entry in reply_of(reply, "cache-v2")["entries"]:
        if entry["name"] == GAME_LINKS_VARIABLE:
            return set(v for v in entry["value"].split(";") if v)
    return set()


def read_interface_libraries(libraries):
    """Adds the engine's interface libraries (the code model leaves them out) with their folders."""
    for top in ENGINE_FOLDERS:
        for path in glob.glob(os.path.join(ROOT, top, "**", "CMakeLists.txt"), recursive=True):
            with open(path) as f:
                text = f.read()
            folder = os.path.relpath(os.path.dirname(path), ROOT)
            for name in re.findall(r"add_library\(\s*([A-Za-z0-9_]+)\s+INTERFACE", text):
                libraries.setdefault(name, (folder, []))


def read_links(dot, libraries):
    """{library: set of LIBRARIES it links}: the graph's edges among LIBRARIES."""
    names, links = {}, {name: set() for name in libraries}
    with open(dot) as f:
        for line in f:
            node = re.match(r'\s*"(node\d+)" \[ label = "([^"]*)"', line)
            if node:
                names[node[1]] = node[2]
                continue
            edge = re.match(r'\s*"(node\d+)" -> "(node\d+)"', line)
            if edge:
                a, b = names.get(edge[1]), names.get(edge[2])
                if a in links and b in libraries:
                    links[a].add(b)
    return links


def components(links):
    """The strongly connected components (Tarjan), each a sorted list."""
    index, low, stack, on, result = {}, {}, [], set(), []

    def visit(v):
        work = [(v, iter(sorted(links[v])))]
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        while work:
            node, edges = work[-1]
            for w in edges:
                if w not in index:
                    index[w] = low[w] = len(index)
                    stack.append(w)
                    on.add(w)
                    work.append((w, iter(sorted(links[w]))))
                    break
                if w in on:
                    low[node] = min(low[node], index[w])
            else:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    group = []
                    while True:
                        w = stack.pop()
                        on.discard(w)
                        group.append(w)
                        if w == node:
                            break
                    result.append(sorted(group))

    for v in sorted(links):
        if v not in index:
            visit(v)
    return result


def layers(links, groups):
    """{library: layer}; the libraries of a cycle share one layer."""
    group_of = {v: i for i, g in enumerate(groups) for v in g}
    layer = {}
    # Tarjan lists every component after the components it links to.
    for i, group in enumerate(groups):
        below = [layer[w] for v in group for w in links[v] if group_of[w] != i]
        for v in group:
            layer[v] = max(below, default=-1) + 1
    return layer


def closure(links):
    reach = {}
    for v in links:
        seen, todo = set(), [v]
        while todo:
            for w in links[todo.pop()]:
                if w not in seen:
                    seen.add(w)
                    todo.append(w)
        reach[v] = seen
    return reach


def engine_files():
    files = []
    for top in ENGINE_FOLDERS:
        for folder, _, names in os.walk(os.path.join(ROOT, top)):
            files += [os.path.relpath(os.path.join(folder, n), ROOT) for n in names if n.endswith(FILE_SUFFIXES)]
    return sorted(files)


def includes_of(path, known):
    with open(os.path.join(ROOT, path), errors="replace") as f:
        text = f.read()
    found = []
    for name in INCLUDE.findall(text):
        for candidate in (os.path.normpath(name), os.path.normpath(os.path.join(os.path.dirname(path), name))):
            if candidate in known:
                found.append(candidate)
                break
    return found


def owners(libraries, programs, files):
    """{file: library} for the files that belong to one library, and the set of shared headers:
    the headers of a folder with several libraries that none of them compiles a .cpp of. The
    sources of programs belong to none."""
    owner, folder_libraries = {}, collections.defaultdict(set)
    for name, (folder, sources) in libraries.items():
        folder_libraries[folder].add(name)
        for source in sources:
            owner[source] = name
            folder_libraries[os.path.dirname(source)].add(name)
    shared = set()
    for path in files:
        if path in owner or path in programs:
            continue
        stem = os.path.splitext(path)[0]
        twin = next((stem + s for s in SOURCE_SUFFIXES if stem + s in owner), None)
        if twin:
            owner[path] = owner[twin]
            continue
        folder = os.path.dirname(path)
        while folder and folder not in folder_libraries:
            folder = os.path.dirname(folder)
        candidates = folder_libraries.get(folder)
        if candidates and len(candidates) == 1:
            owner[path] = next(iter(candidates))
        elif candidates:
            shared.add(path)
    return owner, shared


def upward_includes(owner, shared, reach, files):
    """{(file, included file): set of (library, included library)} for the includes that run up. A
    shared header is part of each library that includes it: its own includes count as theirs."""
    known = set(owner) | shared
    direct = {path: includes_of(path, known) for path in files if path in known}
    up = collections.defaultdict(set)
    for path, a in owner.items():
        if path not in direct:
            continue
        todo, seen = [path], {path}
        while todo:
            current = todo.pop()
            for target in direct[current]:
                if target in shared:
                    if target not in seen:
                        seen.add(target)
                        todo.append(target)
                    continue
                b = owner[target]
                if a != b and b not in reach[a]:
                    up[(current, target)].add((a, b))
    return up


def layout_entries():
    """The entries of the README's Layout section: each bullet with its continuation lines, and
    each other line on its own."""
    try:
        with open(os.path.join(ROOT, "README.md")) as f:
            text = f.read()
    except OSError:
        return []
    section = re.search(r"^## Layout\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    entries = []
    for line in (section[1].splitlines() if section else []):
        if line.startswith((" ", "\t")) and entries and line.strip():
            entries[-1] += " " + line.strip()
        elif line.strip():
            entries.append(line.strip())
    return entries


def read_game_cycles():
    """The cycles of the game that the source tree's list allows: paragraphs of library names."""
    try:
        with open(os.path.join(ROOT, GAME_CYCLES_FILE)) as f:
            text = f.read()
    except FileNotFoundError:
        return []
    text = "\n".join(line.split("#")[0].rstrip() for line in text.split("\n"))
    return [frozenset(p.split()) for p in re.split(r"\n\s*\n", text) if p.split()]


def cycles_of(links):
    groups = components(links)
    return groups, [g for g in groups if len(g) > 1 or g[0] in links[g[0]]]


def listed(group, allowed_cycles):
    return any(set(group) <= cycle for cycle in allowed_cycles)


def game_problems(cycles, allowed_cycles, links, game, allowed):
    """The faults of the game's graph, one a line: a cycle not within one of the allowed cycles, a
    listed library no longer in a cycle, a link outside the game that is not allowed."""
    problems = []
    for group in cycles:
        if not listed(group, allowed_cycles):
            nearest = max(allowed_cycles, key=lambda c: len(c & set(group)), default=frozenset())
            problems.append("a game cycle that %s does not list (new in it: %s)"
                            % (GAME_CYCLES_FILE, ", ".join(sorted(set(group) - nearest))))
    in_cycles = set(v for g in cycles for v in g)
    for cycle in allowed_cycles:
        gone = sorted(cycle - in_cycles)
        if gone:
            problems.append("%s lists libraries in no cycle now (take them off): %s" % (GAME_CYCLES_FILE, ", ".join(gone)))
    for name in sorted(game):
        for target in sorted(links[name] - set(game) - allowed):
            problems.append("game library %s links %s, outside the game's %s" % (name, target, GAME_LINKS_VARIABLE))
    return problems


def kit_folder(path):
    return path.split("/")[0] in KIT_FOLDERS


def markdown(libraries, layer):
    """The layers as a markdown table, lowest first: in each, its folders with their libraries; the
    kits last, in a band of their own (each library with its layer)."""
    def cell(folders, label):
        return "; ".join("`%s` (%s)" % (folder, ", ".join(label(name) for name in sorted(folders[folder]))) for folder in sorted(folders))

    rows = ["| layer | folders (libraries) |", "|---|---|"]
    by_layer = collections.defaultdict(lambda: collections.defaultdict(list))
    kits = collections.defaultdict(list)
    for name, (folder, _) in libraries.items():
        if kit_folder(folder):
            kits[folder].append(name)
        else:
            by_layer[layer[name]][folder].append(name)
    for n in sorted(by_layer):
        rows.append("| %d | %s |" % (n, cell(by_layer[n], lambda name: "`%s`" % name)))
    if kits:
        rows.append("| kits | %s |" % cell(kits, lambda name: "`%s` %d" % (name, layer[name])))
    return rows


def print_cycles(cycles, links):
    for group in cycles:
        members = set(group)
        print("cycle of %d libraries: %s" % (len(group), ", ".join(group)))
        for a in group:
            for b in sorted(links[a] & members):
                print("  %s -> %s" % (a, b))


def check_markdown(path, rows):
    """The problem with FILE's block of layers, or None when it is the table."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read().split("\n")
    except OSError as error:
        return "%s: %s" % (path, error.strerror)
    if BEGIN not in text or END not in text or text.index(END) < text.index(BEGIN):
        return "%s: no lines %s and %s" % (path, BEGIN, END)
    block = text[text.index(BEGIN) + 1:text.index(END)]
    if block == rows:
        return None
    diff = difflib.unified_diff(block, rows, path + " (between the markers)", "tools/library-graph.py --markdown", lineterm="")
    return "%s: the layers differ from tools/library-graph.py --markdown (paste its output):\n%s" % (path, "\n".join(diff))


def main():
    global ROOT
    parser = argparse.ArgumentParser(description="The engine's and the game's library graphs in layers, "
                                     "their cycles, the includes that run up and the game's links.")
    parser.add_argument("--source", default=ROOT, help="the source tree (default: this checkout)")
    parser.add_argument("--links", metavar="LIBRARY", help="print what LIBRARY links, directly or not")
    parser.add_argument("--markdown", action="store_true", help="print only the layers, as a markdown table")
    parser.add_argument("--check-markdown", metavar="FILE", help="FILE's layers between the markers must be that table")
    parser.add_argument("build", nargs="?", help="the build folder (default: build/library-graph)")
    args = parser.parse_args()
    ROOT = os.path.realpath(args.source)
    build = os.path.realpath(args.build or os.path.join(ROOT, "build", "library-graph"))
    dot, reply = configure(build)
    libraries, game, programs = read_libraries(reply)
    read_interface_libraries(libraries)
    links = read_links(dot, libraries)
    if args.links:
        if args.links not in links:
            sys.exit("library-graph: no engine library %s" % args.links)
        print("\n".join(sorted(closure(links)[args.links])))
        return 0
    groups, cycles = cycles_of(links)
    layer = layers(links, groups)
    # A game library's links: to other game libraries (its layers) and out of the game (checked).
    game_all = read_links(dot, dict(libraries, **game))
    game_links = {name: game_all[name] & set(game) for name in game}
    game_groups, game_cycles = cycles_of(game_links)
    game_layer = layers(game_links, game_groups)
    allowed_cycles = read_game_cycles()
    problems = game_problems(game_cycles, allowed_cycles, {name: game_all[name] for name in game}, game,
                             read_game_links_allowed(reply))
    if args.markdown:
        unlisted = [g for g in game_cycles if not listed(g, allowed_cycles)]
        if cycles or unlisted:
            print_cycles(cycles + unlisted, dict(links, **game_links))
            return 1
        print("\n".join(markdown(libraries, layer)))
        return 0

    failed = False
    by_layer = collections.defaultdict(list)
    kits = sorted(name for name in libraries if kit_folder(libraries[name][0]))
    for name in libraries:
        if name not in kits:
            by_layer[layer[name]].append(name)
    print("Engine libraries by layer, lowest first (%d libraries):" % (len(libraries) - len(kits)))
    for n in sorted(by_layer):
        print("layer %2d: %s" % (n, ", ".join("%s (%s)" % (name, libraries[name][0]) for name in sorted(by_layer[n]))))
    print("Kits (%d libraries): %s" % (len(kits), ", ".join("%s (%s, layer %d)" % (name, libraries[name][0], layer[name]) for name in kits)))
    # The kits sit above the engine: no engine library links one.
    for name in sorted(set(libraries) - set(kits)):
        for kit in sorted(links[name] & set(kits)):
            print("%s (%s) links the kit %s: the kits sit above the engine" % (name, libraries[name][0], kit))
            failed = True

    print_cycles(cycles, links)
    failed = failed or bool(cycles)

    by_layer = collections.defaultdict(list)
    for name in game:
        by_layer[game_layer[name]].append(name)
    print("Game libraries by layer, on their links to each other, lowest first (%d libraries):" % len(game))
    for n in sorted(by_layer):
        print("layer %2d: %s" % (n, ", ".join("%s (%s)" % (name, game[name][0]) for name in sorted(by_layer[n]))))
    for group in game_cycles:
        if listed(group, allowed_cycles):
            print("game cycle of %d libraries, listed: %s" % (len(group), ", ".join(group)))
        else:
            print_cycles([group], game_links)
    for problem in problems:
        print(problem)
    failed = failed or bool(problems)

    files = engine_files()
    owner, shared = owners(libraries, programs, files)
    up = upward_includes(owner, shared, closure(links), files)
    seams = layout_entries()
    print("Includes that run up (%d):" % len(up))
    for (path, target), pairs in sorted(up.items()):
        named = any(path in line and target in line for line in seams)
        edges = ", ".join("%s -> %s" % pair for pair in sorted(pairs))
        print("  %s -> %s (%s)%s" % (path, target, edges, "" if named else ": not named as a seam in the README's Layout"))
        failed = failed or not named
    if args.check_markdown:
        problem = check_markdown(args.check_markdown, markdown(libraries, layer))
        print(problem or "%s: the layers match" % args.check_markdown)
        failed = failed or problem is not None
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
