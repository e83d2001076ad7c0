#!/usr/bin/env python3
"""Fails when a source file includes from a folder its own folder may not use.

The folders and what each may use are the table of the README's "Folders and layers" section,
read from there so that the map and this check cannot drift apart:

    | folder | holds | may use |
    |---|---|---|
    | `core/base` | ... | |
    | `core/material` | ... | `core/base` |

A file may include from its own folder and from the folders its row names; a row ending in
`/*` covers every folder below it, and `*` in the last column allows every folder. Usage: check_layers.py SOURCE_ROOT
"""

import pathlib
import re
import sys

SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_table(readme: pathlib.Path) -> dict[str, list[str]]:
    rules: dict[str, list[str]] = {}
    in_section = False
    for line in readme.read_text(encoding="utf-8").splitlines():
        if line.startswith("#"):
            in_section = line.lstrip("#").strip().lower() == "folders and layers"
            continue
        if not in_section or not line.startswith("| `"):
            continue
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        folder = cells[0].strip("`")
        uses = re.findall(r"`([^`]+)`", cells[2]) if len(cells) > 2 else []
        rules[folder] = uses
    if not rules:
        raise SystemExit(f"{readme}: no table under a heading 'Folders and layers'")
    return rules


def covers(pattern: str, folder: str) -> bool:
    if pattern == "*":
        return True
    if pattern.endswith("/*"):
        base = pattern[:-2]
        return folder == base or folder.startswith(base + "/")
    return folder == pattern


def rule_for(rules: dict[str, list[str]], folder: str) -> tuple[str, list[str]] | None:
    # The most specific row that covers the folder.
    matches = [row for row in rules if covers(row, folder)]
    if not matches:
        return None
    row = max(matches, key=len)
    return row, rules[row]


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    rules = read_table(root / "README.md")
    problems = []
    for row in rules:
        base = row[:-2] if row.endswith("/*") else row
        if not (root / base).is_dir():
            problems.append(f"README names the folder {base}, which does not exist")
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        relative = path.relative_to(root)
        if relative.parts[0].startswith("build") or relative.parts[0].startswith("."):
            continue
        folder = relative.parent.as_posix()
        rule = rule_for(rules, folder)
        if rule is None:
            problems.append(f"{relative}: its folder {folder} is not in the README's table")
            continue
        row, uses = rule
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue
            included = pathlib.PurePosixPath(match.group(1)).parent.as_posix()
            if included == folder or any(covers(use, included) for use in uses):
                continue
            problems.append(
                f"{relative}:{number}: includes {match.group(1)}, but {row} may use only "
                + (", ".join(uses) if uses else "its own folder")
            )
    for problem in problems:
        print(problem)
    print(f"{len(problems)} layering problems" if problems else "every include keeps to its layer")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
