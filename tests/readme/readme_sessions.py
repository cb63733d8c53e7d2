# SPDX-License-Identifier: MIT
"""Runs every sample session of the README and compares what the program prints with the
README's text, byte for byte, blanks included.

    python3 readme_sessions.py README PROGRAMS_LIST FAKECLOCK [EMULATOR]

PROGRAMS_LIST is a build's programs.txt (a program's name and path, a line each), FAKECLOCK
its clock stand-in.  EMULATOR gives the words that run a program built for another system
(Windows, under Wine); its sessions at a terminal are left out, since an emulated console
(Wine's) repaints the terminal in sequences of its own.  A session is a fenced code block whose info string names its run:

    ```text PROGRAM[ at a terminal][, clock N][, input "TEXT"]

TEXT is a JSON string ("2\\n5\\n").  At a terminal, the program runs on a pseudo-terminal and
each line of the input is typed, Enter for its line end, when the program waits for it; the
block is then what the terminal shows: the program's text and the echo of what was typed,
from the last clearing of the screen on, with the terminal's line ends read as "\\n".
Otherwise the input is the program's redirected standard input and the block is its
standard output.  Either way the run must end with status 0 and nothing on standard error.
A block that starts with the command that runs it ("$ printf 'TEXT' | ... faketime -f N
build/release/PROGRAM/PROGRAM", its continuation lines indented) takes its input and clock
from that command, which is not part of the output.  In the output, a line "..." stands
for one or more lines left out; a line end that closes the block but that the program
does not write is the block's own.

Every other code block of the README must be commands alone: a block with a line that is
no command (the text of a program, say) looks like a session and fails the test unless it
is marked as one.
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "model"))
import harness  # noqa: E402  (the models' runner of a program under test)
import native_session  # noqa: E402  (the pseudo-terminal driver of the web pages' tests)

MARK = re.compile(r'text (?P<program>[a-z0-9]+)(?P<terminal> at a terminal)?'
                  r'(?:, clock (?P<clock>-?\d+))?(?:, input (?P<input>".*"))?')
CLEAR = "\x1b[H\x1b[2J"
ELISION = "..."

# The words that start a command line of the README (after any NAME=value words), besides
# paths, subshells and comments.
COMMANDS = {"sudo", "cmake", "ctest", "cpack", "npm", "node", "python3", "echo", "printf", "for",
            "man", "faketime", "git", "cd", "export"}


class Block:
    def __init__(self, line, info, lines):
        self.line = line  # the README's line number of its first line
        self.info = info  # the info string of a fenced block, None for an indented one
        self.lines = lines


def code_blocks(text):
    """The fenced and indented code blocks of a markdown text, fenced ones at any indent."""
    lines = text.split("\n")
    blocks = []
    i = 0
    while i < len(lines):
        fence = re.match(r"( *)```(.*)$", lines[i])
        if fence:
            indent, start = len(fence.group(1)), i + 1
            i = start
            while i < len(lines) and not re.match(r" *```\s*$", lines[i]):
                i += 1
            body = [l[indent:] if l[:indent].strip() == "" else l.lstrip() for l in lines[start:i]]
            blocks.append(Block(start, fence.group(2).strip(), body))
        elif lines[i].startswith("    ") and (i == 0 or lines[i - 1].strip() == ""):
            start = i
            while i < len(lines) and (lines[i].startswith("    ") or lines[i].strip() == ""):
                i += 1
            body = [l.strip() for l in lines[start:i] if l.strip()]
            blocks.append(Block(start + 1, None, body))
            continue
        i += 1
    return blocks


def is_command(line):
    words = line.split()
    while words and re.match(r"[A-Za-z_][A-Za-z0-9_]*=\S*$", words[0]):
        words = words[1:]
    if not words:
        return not line.strip() or line.strip().startswith("#")
    first = words[0]
    return first in COMMANDS or "/" in first or first.startswith(("(", "#"))


def looks_like_session(block):
    return any(not is_command(l) for l in block.lines)


def shown_command(lines):
    """The command at the start of a block ("$ ..." and its continuation lines), joined, and
    the number of its lines."""
    if not lines or not lines[0].startswith("$ "):
        return None, 0
    n = 1
    while n < len(lines) and lines[n - 1].rstrip().endswith(("|", "\\")):
        n += 1
    return " ".join(l.strip() for l in lines[:n])[2:], n


class Session:
    """A marked block: its program, how it runs and what it must show."""

    def __init__(self, block, mark):
        self.program = mark.group("program")
        self.terminal = bool(mark.group("terminal"))
        self.clock = mark.group("clock")
        self.input = json.loads(mark.group("input")) if mark.group("input") else ""
        command, n = shown_command(block.lines)
        self.expected = block.lines[n:]
        if command is not None:
            self.take_run_from(command)

    def take_run_from(self, command):
        if self.terminal or self.clock is not None or self.input:
            raise ValueError("a block that shows its command takes its input and clock from it")
        program = re.search(r"build/release/([a-z0-9]+)/([a-z0-9]+)", command)
        if not program or program.group(1) != self.program or program.group(2) != self.program:
            raise ValueError("the command runs no build/release/%s/%s" % (self.program, self.program))
        clock = re.search(r"faketime -f (-?\d+)", command)
        self.clock = clock.group(1) if clock else None
        printf = re.search(r"^printf '([^'%\\]*(?:\\n[^'%\\]*)*)' \|", command)
        if not printf:
            raise ValueError("the command gives its input by printf 'TEXT' |, with \\n alone")
        self.input = printf.group(1).replace("\\n", "\n")


def run(session, path, fakeclock, emulator=""):
    """What the program shows, its standard error and its exit status."""
    clock = session.clock
    if session.terminal:
        keys = [line.replace("\n", "\r") for line in session.input.splitlines(True)]
        s = native_session.typed(path, clock if clock is not None else 0, fakeclock, keys)
        screen = s.screen.decode("latin-1").rsplit(CLEAR, 1)[-1]
        return screen.replace("\r\n", "\n"), "", s.status
    return harness.run(path, fakeclock, session.input.encode("latin-1"), clock, emulator)


def first_difference(expected, shown):
    """None when the lines shown are the expected ones, "..." standing for one or more lines;
    else where they part, as a text."""
    lines = shown.split("\n")
    if lines[-1] == "":
        lines.pop()  # the last line end is the block's own
    furthest = [(-1, -1)]
    memo = {}

    def match(i, j):
        if (i, j) in memo:
            return memo[(i, j)]
        if i == len(expected):
            found = j == len(lines)
            if not found:
                furthest[0] = max(furthest[0], (i, j))
        elif expected[i] == ELISION:
            found = any(match(i + 1, k) for k in range(j + 1, len(lines) + 1))
        else:
            found = j < len(lines) and expected[i] == lines[j] and match(i + 1, j + 1)
            if not found:
                furthest[0] = max(furthest[0], (i, j))
        memo[(i, j)] = found
        return found

    if match(0, 0):
        return None
    i, j = furthest[0]
    want = "line %d, %r" % (i + 1, expected[i]) if i < len(expected) else "end"
    got = "line %d, %r" % (j + 1, lines[j]) if j < len(lines) else "end"
    return "where the block has its %s, the program has its %s" % (want, got)


def main():
    readme, programs_list, fakeclock = sys.argv[1:4]
    emulator = sys.argv[4] if len(sys.argv) > 4 else ""
    paths = harness.program_paths(programs_list)
    with open(readme, encoding="utf-8") as f:
        blocks = code_blocks(f.read())
    passed = failed = skipped = 0
    for block in blocks:
        mark = MARK.fullmatch(block.info or "")
        problem = None
        try:
            if not mark:
                if looks_like_session(block):
                    problem = ("looks like a session but is not marked as one "
                               "(```text PROGRAM[ at a terminal][, clock N][, input \"TEXT\"])")
                else:
                    continue
            elif mark.group("program") not in paths:
                problem = "names no program of this build"
            else:
                session = Session(block, mark)
                if session.terminal and emulator:
                    skipped += 1
                    print("skipped README.md:%d %s (at a terminal)" % (block.line, block.info))
                    continue
                out, err, status = run(session, paths[session.program], fakeclock, emulator)
                problem = first_difference(session.expected, out)
                if err or status != 0:
                    problem = (problem + "; " if problem else "") + \
                        "standard error %r, status %r" % (err, status)
        except ValueError as e:
            problem = str(e)
        kind = "(an indented block)" if block.info is None else block.info or "(a fenced block)"
        title = "README.md:%d %s" % (block.line, kind)
        if problem:
            failed += 1
            print("FAILED  %s: %s" % (title, problem))
        else:
            passed += 1
            print("ok      %s" % title)
    print("%d passed, %d failed" % (passed, failed) + (", %d skipped" % skipped if skipped else ""))
    sys.exit(1 if failed or not passed else 0)


if __name__ == "__main__":
    main()
