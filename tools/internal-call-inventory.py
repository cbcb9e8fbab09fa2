#!/usr/bin/env python3
"""internal-call-inventory.py <folder of design documents> > tests/Runtime/Export/InternalCallInventory.txt

Collects every internal-call name the documents write in double quotes ("ReravUveruv.Class::member",
a parameter list dropped), one a line, sorted and without repeats. A quoted prefix alone
("ReravUveruv.Animator::") is no name and is skipped."""
import pathlib
import re
import sys

NAME = re.compile(r'"(ReravUveruv(?:\.[A-Za-z_][A-Za-z0-9_]*)*(?:/[A-Za-z_][A-Za-z0-9_]*)?::'
                  r'(?:\.ctor|[A-Za-z_][A-Za-z0-9_]*))(?:\([^")]*\))?"')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    names = set()
    for path in sorted(pathlib.Path(sys.argv[1]).glob("*.md")):
        names.update(NAME.findall(path.read_text(encoding="utf-8")))
    sys.stdout.write("".join(name + "\n" for name in sorted(names)))


if __name__ == "__main__":
    main()
