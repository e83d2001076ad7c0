#!/usr/bin/env python3
"""Runs the shell examples of the README and the manual (docs/*.md) with the built programs.

How the examples are written, so that none escapes this check:

- Every code block is fenced and names its language (```console, ```sh, ```toml, ```python,
  ```text, ```cmake, ...). An indented code block, or a fence without a language, fails.
- A ```console block is a terminal transcript. A line starting with "$ " is a command (a line
  ending in "\\" continues it); the lines after it, up to the next command, are what it prints.
  Each such line must appear, in the order shown, in what the command wrote (stdout and stderr
  each keep their order; lines not shown may come between); blanks count as one, and "..."
  inside a line stands for any text (a line of "..." alone for lines left out). A command must
  exit 0, unless it ends in the comment "# exit status N".
- A ```sh or ```bash block is a script, run whole with bash -e.
- A console, sh or bash block that cannot run here (it installs packages, needs a cluster or
  other hosts, opens the window) has on the line before its fence "<!-- not run: REASON -->";
  each such block is listed with its reason.
- Each page's blocks run in order in one scratch folder, which is also HOME, so that later
  examples use the files of earlier ones. The folder starts with a copy of docs/examples/ (the
  measurements and materials the examples name) and a link `build` to the build tree, as in a
  checkout; the build's programs come first on PATH.

  run_doc_examples.py SOURCE_DIR BUILD_DIR [PAGE.md...]
  run_doc_examples.py SOURCE_DIR BUILD_DIR --expect-faults-at LINE,... PAGE.md
      (the check itself: passes when the faults found are at exactly those lines)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

RUN_LANGUAGES = {"console", "sh", "bash"}
NOT_RUN = re.compile(r"^\s*<!--\s*not run:\s*(.+?)\s*-->\s*$")
FENCE = re.compile(r"^( *)(```+)\s*(\S*)")
EXIT_STATUS = re.compile(r"\s+#\s*exit status (\d+)\s*$")
LIST_ITEM = re.compile(r"^\s*([-*+]|\d+[.)])\s")
TIMEOUT_S = 120


class Block:
    def __init__(self, page, line, language, lines, not_run):
        self.page, self.line, self.language = page, line, language
        self.lines, self.not_run = lines, not_run

    def where(self):
        return f"{self.page}:{self.line}"


def read_blocks(page, text):
    """The fenced blocks of a page, and the faults of its code blocks (untagged, indented)."""
    blocks, faults = [], []
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        fence = FENCE.match(line)
        if fence:
            indent, ticks, language = len(fence.group(1)), fence.group(2), fence.group(3)
            start = i + 1
            body = []
            i += 1
            while i < len(lines) and not lines[i].strip().startswith(ticks):
                body.append(lines[i][indent:] if lines[i][:indent].strip() == "" else lines[i])
                i += 1
            marker = NOT_RUN.match(lines[start - 2]) if start >= 2 else None
            if not language:
                faults.append(f"{page}:{start}: a code block without a language")
            blocks.append(Block(page, start, language, body, marker.group(1) if marker else None))
            if marker and language not in RUN_LANGUAGES:
                faults.append(f"{page}:{start}: 'not run' on a {language} block, which never runs")
        elif (line.startswith("    ") and line.strip() and i > 0 and not lines[i - 1].strip()
              and not LIST_ITEM.match(line) and not _inside_list(lines, i)):
            faults.append(f"{page}:{i + 1}: an indented code block; fence it and name its "
                          f"language")
        i += 1
    return blocks, faults


def _inside_list(lines, i):
    """Whether line i continues a list item whose text starts at least as far in."""
    indent = len(lines[i]) - len(lines[i].lstrip())
    for j in range(i - 1, -1, -1):
        if not lines[j].strip():
            continue
        item = LIST_ITEM.match(lines[j])
        if item:
            return indent <= item.end() + 3 and not lines[j].startswith("    ")
        if not lines[j].startswith(" "):
            return False
    return False


def commands_of(block):
    """(line, command, expected exit status, lines shown after it) of a console block."""
    commands = []
    pending = None
    for k, line in enumerate(block.lines):
        number = block.line + 1 + k
        if pending is not None:
            pending[1] += "\n" + line
            if not line.endswith("\\"):
                commands.append(pending)
                pending = None
            continue
        if line.startswith("$ "):
            if line.endswith("\\"):
                pending = [number, line[2:], []]
            else:
                commands.append([number, line[2:], []])
        elif commands:
            commands[-1][2].append(line)
        elif line.strip():
            raise ValueError(f"{block.page}:{number}: output before any command: {line!r}")
    if pending is not None:
        commands.append(pending)
    result = []
    for number, command, shown in commands:
        status = EXIT_STATUS.search(command)
        result.append((number, command, int(status.group(1)) if status else 0, shown))
    return result


def _pattern(shown):
    parts = [re.escape(part) for part in " ".join(shown.split()).split("...")]
    return re.compile("^" + ".*".join(parts) + "$")


def missing_lines(shown, stdout, stderr):
    """The lines shown that the output lacks, in order within each stream."""
    streams = [[" ".join(line.split()) for line in text.splitlines()] for text in (stdout, stderr)]
    positions = [0, 0]
    missing = []
    for line in shown:
        if not line.strip() or line.strip() == "...":
            continue
        pattern = _pattern(line)
        for s, stream in enumerate(streams):
            found = next((k for k in range(positions[s], len(stream))
                          if pattern.match(stream[k])), None)
            if found is not None:
                positions[s] = found + 1
                break
        else:
            missing.append(line)
    return missing


def run(command, folder, environment):
    try:
        return subprocess.run(["bash", "-c", command], cwd=folder, env=environment,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=TIMEOUT_S)
    except subprocess.TimeoutExpired as expired:
        return subprocess.CompletedProcess(expired.cmd, 124, "",
                                           f"(stopped after {TIMEOUT_S} s)\n")


def check_page(page, text, source, build, environment):
    """Runs a page's examples; returns (faults, commands run, blocks not run)."""
    blocks, faults = read_blocks(page, text)
    ran, skipped = 0, []
    with tempfile.TemporaryDirectory(prefix="quorvane-docs-") as scratch:
        folder = Path(scratch)
        examples = source / "docs" / "examples"
        if examples.is_dir():
            shutil.copytree(examples, folder, dirs_exist_ok=True)
        (folder / "build").symlink_to(build)
        env = dict(environment, HOME=str(folder))
        for block in blocks:
            if block.language not in RUN_LANGUAGES:
                continue
            if block.not_run:
                skipped.append(f"{block.where()} ({block.not_run})")
                continue
            if block.language != "console":
                done = run("set -e\n" + "\n".join(block.lines), folder, env)
                ran += 1
                if done.returncode != 0:
                    faults.append(f"{block.where()}: the script exits {done.returncode}\n"
                                  f"{done.stdout}{done.stderr}")
                continue
            try:
                commands = commands_of(block)
            except ValueError as error:
                faults.append(str(error))
                continue
            if not commands:
                faults.append(f"{block.where()}: a console block without a \"$ \" command")
            for number, command, status, shown in commands:
                done = run(command, folder, env)
                ran += 1
                if done.returncode != status:
                    faults.append(f"{block.page}:{number}: \"{command}\" exits "
                                  f"{done.returncode}, not {status}\n{done.stdout}{done.stderr}")
                    continue
                missing = missing_lines(shown, done.stdout, done.stderr)
                if missing:
                    faults.append(f"{block.page}:{number}: \"{command}\" does not print\n  " +
                                  "\n  ".join(missing) + "\nbut\n" + done.stdout + done.stderr)
    return faults, ran, skipped


def main():
    arguments = sys.argv[1:]
    expected = None  # --expect-faults-at 7,12: the lines of a page written wrong on purpose
    if "--expect-faults-at" in arguments:
        at = arguments.index("--expect-faults-at")
        expected = sorted(int(n) for n in arguments[at + 1].split(","))
        del arguments[at:at + 2]
    source, build = Path(arguments[0]).resolve(), Path(arguments[1]).resolve()
    pages = [Path(p).resolve() for p in arguments[2:]] or \
        [source / "README.md"] + sorted((source / "docs").glob("*.md"))
    environment = dict(os.environ)
    environment["PATH"] = str(build / "bin") + os.pathsep + environment.get("PATH", "")
    environment.pop("QUORVANE_MATERIALS", None)
    environment["QT_QPA_PLATFORM"] = "offscreen"
    faults, ran, skipped = [], 0, []
    for page in pages:
        name = str(page.relative_to(source)) if page.is_relative_to(source) else str(page)
        page_faults, page_ran, page_skipped = check_page(name, page.read_text(encoding="utf-8"),
                                                         source, build, environment)
        faults += page_faults
        ran += page_ran
        skipped += page_skipped
    for block in skipped:
        print(f"not run: {block}")
    for fault in faults:
        print(f"{'found' if expected is not None else 'FAIL'}: {fault}")
    print(f"{ran} examples run from {len(pages)} pages, {len(skipped)} blocks not run, "
          f"{len(faults)} faults")
    if expected is not None:
        found = sorted(int(fault.split(":")[1]) for fault in faults)
        if found != expected:
            print(f"FAIL: faults found at lines {found}, written wrong at {expected}")
            return 1
        return 0
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
