#!/usr/bin/env python3
"""Lists the localisation keys the game's code looks up, with the most arguments a look-up passes.

The keys are the protocol headers' key constants that reach a language look-up: the language
manager's Get, the popups' TTitle/TMessage and the screens' small Tr/Localized helpers, on the
line of the reference or the lines around it. Prints "<key><tab><arguments>" lines, sorted; the
arguments column is empty where the call's arguments cannot be read from the line.

  language_keys.py SOURCE_DIR            print the list
  language_keys.py SOURCE_DIR --check F  fail when F differs from the list (naming the lines)
"""
import collections
import glob
import os
import re
import sys

# Constants whose text looks like a key but that name wire fields, icons, load tasks or analytics
# events (a text ending in "_" is a prefix the code completes, and is left out too).
NOT_KEYS = {
    "icon_index", "content_index", "ui_load", "fusion_costs", "quality_level", "icon_watch_video",
    "voyage_plus", "voyage_dilemma", "reward_amount", "watch_video",
    # analytics event names
    "advertising_alias", "scan_reward", "the_game_started", "tutorial_queue",
}

# Keys the code builds from a prefix and a value: the values it takes (from the enumerations and
# the ranges it checks) and the arguments the look-up passes.
EXPANSIONS = [
    ("MASTERY_LEVEL_", range(3), 0),  # MasteryLevel
    ("item_type_", ["None", "Schematic", "Equipment", "Component", "Boost", "Booster", "ShuttleToken",
                    "ExperienceTraining", "ShipSchematic", "FusionItem", "StarbaseBuff"], 0),  # ItemType's names
    ("item_rarity_", range(6), 1),  # the rarity, {0}: the item type's name
    ("rarity_", range(6), 0),  # the replicator's target rarity
    ("pvp_match_hint_", range(10), 0),  # PVPMatchPanel::kHintCount
    ("rewards_mastery_caption_away_", range(1, 4), 0),  # the mastery level reached, 1 to 3
    ("rewards_mastery_caption_ship_", range(1, 4), 0),
    ("source_kind_", range(4), 0),  # ItemSource::Type
    ("ability_type_", range(1, 8), 1),  # AbilityType 1 to 7, {0}: the amount
    ("action_description_status_", [1, 2, 4], 0),  # UnitStatus
    ("action_penalty_", range(4), 1),  # PenaltyType, {0}: the amount
    ("GAUNTLET_LOOTBOX_NAME_", range(1, 6), 0),  # the loot box kinds
]

ARRAY = re.compile(r"constexpr\s+(?:const\s+)?char\s*\*\s*(?:const\s+)?(\w+)\s*\[\d*\]\s*=\s*\{")
CONSTANT = re.compile(r'constexpr\s+(?:char\s+(\w+)\[\]|const char\*\s*(?:const\s+)?(\w+))\s*=\s*"([^"]*)"')
KEY_TEXT = re.compile(r"[A-Za-z][A-Za-z0-9]*_[A-Za-z0-9_]*")
# The look-ups: the language manager's, the popups' and those of the screens' helpers (found in
# the code: a function whose body passes its text parameter to the language manager).
LOOKUP_CALLS = (r"LanguageManager::Get|TTitle|TMessage|TitleKey|SetKey|KeyExists|GetValue|TryGetValue|\.Heading|"
                r"\b\w*Tr|\b\w*Locali[sz]ed")
HELPER = re.compile(r"\b(\w+)\s*\(\s*(?:const\s+)?(?:char|String|ScriptRuntime::String|std::string)\s*[*&]?\s*(?:const\s*)?(\w+)"
                    r"\s*(?:,[^)]*)?\)\s*(?:const\s*)?\{(.{0,300}?)\n\}|\b(\w+)\s*\(\s*(?:const\s+)?"
                    r"(?:char|String|ScriptRuntime::String|std::string)\s*[*&]?\s*(?:const\s*)?(\w+)\s*(?:,[^)]*)?\)\s*"
                    r"(?:const\s*)?\{([^\n]*)\}", re.S)


def helpers(sources):
    names = set()
    for text in sources.values():
        for m in HELPER.finditer(text):
            name, parameter, body = m.group(1, 2, 3) if m.group(1) else m.group(4, 5, 6)
            if name in ("if", "for", "while", "switch", "return", "Get"):
                continue
            for call in re.finditer(r"LanguageManager::Get\(", body):
                if re.match(r"(?:(?:ScriptRuntime::)?String\(|std::string\()*" + re.escape(parameter) + r"\b", body[call.end():]):
                    names.add(name)
                    break
    return names


def protocol_keys(root):
    """The headers' key constants by (namespace, name): a key, or a list of keys for an array."""
    keys = {}
    for path in sorted(glob.glob(os.path.join(root, "game/core/protocol/*.h"))):
        space = None
        text = open(path, encoding="utf-8", errors="replace").read()
        for line in text.split("\n"):
            m = re.match(r"\s*namespace\s+([\w:]+)", line)
            if m:
                space = m.group(1)
            m = ARRAY.search(line)
            if m:
                # The array's entries, which may go on over the next lines.
                body = text[text.index(line) + m.end():]
                entries = [e for e in re.findall(r'"([^"]*)"', body[:body.index("}")]) if KEY_TEXT.fullmatch(e)]
                if entries:
                    keys[(space, m.group(1))] = entries
                continue
            m = CONSTANT.search(line)
            if m and KEY_TEXT.fullmatch(m.group(3)) and not m.group(3).endswith("_") and m.group(3) not in NOT_KEYS:
                keys[(space, m.group(1) or m.group(2))] = m.group(3)
    return keys


def arguments(text):
    """The top-level arguments of a call whose '(' was just read; None when it does not close."""
    depth, current, found = 0, "", []
    for ch in text:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            if depth == 0:
                found.append(current)
                return found
            depth -= 1
        if ch == "," and depth == 0:
            found.append(current)
            current = ""
            continue
        current += ch
    return None


def count_of(line, lines, i, at, name):
    """The arguments the look-up call around `at` passes after the key, or None when unreadable."""
    count = None
    for call in CALL.finditer(line):
        if call.end() <= at:
            args = arguments(" ".join([line[call.end():]] + lines[i + 1:i + 6]))
            if args and name in args[0]:
                rest = args[1:]
                # An initializer list of arguments counts by its entries.
                if len(rest) == 1 and rest[0].strip().startswith("{"):
                    rest = arguments(rest[0].strip()[1:]) or rest
                count = len(rest)
    # A text the code formats after the look-up takes what that formatting passes.
    if count == 0 and "Format" in line:
        count = None
    return count


def add(result, key, count):
    seen = result.setdefault(key, None)
    if count is not None:
        result[key] = count if seen is None else max(seen, count)


def looked_up(root):
    global LOOKUP, LITERAL, CALL
    sources = {}
    for path in sorted(glob.glob(os.path.join(root, "game/**/*.cpp"), recursive=True) +
                       glob.glob(os.path.join(root, "game/**/*.h"), recursive=True)):
        if "/protocol/" not in path and "/automation/" not in path and "/debug/" not in path:
            sources[path] = open(path, encoding="utf-8", errors="replace").read()
    calls = "|".join([LOOKUP_CALLS] + [r"\b" + name for name in sorted(helpers(sources))])
    LOOKUP = re.compile(r"(?:" + calls + r")\(")
    CALL = LOOKUP
    LITERAL = re.compile(r"(?:" + calls + r')\((?:ScriptRuntime::)?(?:String\()?"([A-Za-z][A-Za-z0-9]*_[A-Za-z0-9_]*[A-Za-z0-9])"')
    keys = protocol_keys(root)
    by_name = collections.defaultdict(list)
    for space, name in keys:
        by_name[name].append(space)
    result = {}
    for path, text in sources.items():
        lines = text.split("\n")
        aliases = {m.group(1): m.group(2).lstrip(":") for m in re.finditer(r"namespace\s+(\w+)\s*=\s*([\w:]+)\s*;", text)}
        usings = [m.group(1) for m in re.finditer(r"using\s+namespace\s+([\w:]+)\s*;", text)]
        # The file's own key constants, which it names without a qualifier.
        own = {}
        for line in lines:
            m = CONSTANT.search(line)
            if m and KEY_TEXT.fullmatch(m.group(3)) and not m.group(3).endswith("_") and m.group(3) not in NOT_KEYS:
                own[m.group(1) or m.group(2)] = m.group(3)
        for i, line in enumerate(lines):
            if line.lstrip().startswith("//"):
                continue
            window = " ".join(lines[max(0, i - 1):i + 2])
            for m in LITERAL.finditer(line):
                add(result, m.group(1), count_of(line, lines, i, m.start(1), '"' + m.group(1) + '"'))
            for m in re.finditer(r"((?:\w+::)*)(k[A-Z]\w*)\b", line):
                qualifier, name = m.group(1).rstrip(":"), m.group(2)
                if (name not in by_name and name not in own) or not LOOKUP.search(window):
                    continue
                if not qualifier and name in own:
                    if not CONSTANT.search(line):
                        add(result, own[name], count_of(line, lines, i, m.start(), name))
                    continue
                if name not in by_name:
                    continue
                spaces = by_name[name]
                if qualifier:
                    head = qualifier.split("::")[0]
                    full = aliases[head] + qualifier[len(head):] if head in aliases else qualifier
                    match = [s for s in spaces if s.endswith(full)] or \
                            [s for s in spaces if s.split("::")[-1] == qualifier.split("::")[-1]]
                else:
                    match = [s for s in spaces if any(s.endswith(u) or u.endswith(s) for u in usings)] or \
                            (spaces if len(spaces) == 1 else [])
                for space in match:
                    found = keys[(space, name)]
                    if isinstance(found, list):
                        # An entry picked by its index counts the call's arguments; a whole array
                        # handed on does not show them.
                        count = count_of(line, lines, i, m.start(), name + "[") if line[m.end():].startswith("[") else None
                        for key in found:
                            add(result, key, count)
                    else:
                        add(result, found, count_of(line, lines, i, m.start(), name))
    return result


def listing(root):
    found = looked_up(root)
    for prefix, values, count in EXPANSIONS:
        for value in values:
            add(found, f"{prefix}{value}", count)
    return "".join(f"{key}\t{'' if found[key] is None else found[key]}\n" for key in sorted(found, key=str.lower))


def main(argv):
    if len(argv) not in (2, 4) or (len(argv) == 4 and argv[2] != "--check"):
        print(__doc__, file=sys.stderr)
        return 2
    current = listing(argv[1])
    if len(argv) == 2:
        sys.stdout.write(current)
        return 0
    with open(argv[3], encoding="utf-8") as f:
        stored = f.read()
    if stored == current:
        return 0
    old, new = set(stored.splitlines()), set(current.splitlines())
    for line in sorted(new - old):
        print(f"{argv[3]} lacks: {line}", file=sys.stderr)
    for line in sorted(old - new):
        print(f"{argv[3]} lists what the code no longer looks up: {line}", file=sys.stderr)
    print(f"regenerate it: {argv[0]} {argv[1]} > {argv[3]}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
