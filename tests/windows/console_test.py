# SPDX-License-Identifier: MIT
"""The programs built for Windows at a console, under Wine in a pseudo-terminal, as a user
meets them: what the screen shows, read by a terminal emulator (pyte), not the bytes.

Under Wine the console of a program started at a terminal is that terminal, drawn by
Wine's console host, which repaints the screen in its own escape sequences and keeps the
terminal's signal keys: there Ctrl-C is a signal of the terminal at a key read too, and it
ends the run as Ctrl-C at a number read does, with exit status STATUS_CONTROL_C_EXIT.

    python3 console_test.py --programs TESTED_PROGRAMS --emulator WORDS
"""

import argparse
import fcntl
import os
import pty
import signal
import struct
import sys
import tempfile
import termios
import time
import unittest

import pyte

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "model"))
from harness import program_paths  # noqa: E402  (a build's programs by name)
from native_session import WITH_CLOCK, read_some  # noqa: E402  (the launcher, a terminal read)

COLUMNS, ROWS = 80, 25
# The exit status of a run that a console event ends, STATUS_CONTROL_C_EXIT (0xC000013A),
# as Wine hands it to this system: its low byte.
CONTROL_C_EXIT = 0x3A
ARGS = None
PROGRAMS = None  # the paths of the programs of the build, by name


class Console:
    """A program of the build on a pseudo-terminal of COLUMNS x ROWS, and its screen."""

    def __init__(self, name, output=None):
        self.screen = pyte.Screen(COLUMNS, ROWS)
        self.stream = pyte.ByteStream(self.screen)
        self.shown = b""
        self.status = None
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            if output is not None:
                os.dup2(os.open(output, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644), 1)
            os.execv(WITH_CLOCK, [WITH_CLOCK, "-e", ARGS.emulator, PROGRAMS[name]])
        self.before = termios.tcgetattr(self.master)

    def close(self):
        if self.status is None:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.master)

    def _read(self, seconds):
        data = read_some(self.master, seconds)
        if not data:
            return False
        self.shown += data
        self.stream.feed(data)
        return bool(data)

    def wait_until(self, condition, seconds=30):
        """Reads the terminal until condition(self) holds (True) or the time is up."""
        end = time.monotonic() + seconds
        while not condition(self):
            left = end - time.monotonic()
            if left <= 0 or (not self._read(left) and self.ended(0)):
                return condition(self)
        return True

    def waits(self, seconds=0.5):
        """True when the screen shows nothing more for a while and the program still runs."""
        before = self.text()
        while self._read(seconds):
            pass
        return self.text() == before and not self.ended(0)

    def wait_for_console(self, seconds=30):
        """Waits until Wine's console host has the terminal in its own raw mode, in which it
        reads and echoes the keys itself: what is typed before that, the terminal's line
        discipline would take."""
        end = time.monotonic() + seconds
        while termios.tcgetattr(self.master)[3] & termios.ICANON:
            if time.monotonic() >= end:
                return False
            self._read(0.01)
        return True

    def ended(self, seconds=30):
        end = time.monotonic() + seconds
        while self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                while self._read(0.05):
                    pass
                self.status = os.waitstatus_to_exitcode(status)
            elif time.monotonic() >= end:
                return False
            else:
                self._read(0.02)
        return True

    def type(self, keys):
        os.write(self.master, keys)

    def lines(self):
        """The screen's lines, without their trailing blanks."""
        return [line.rstrip() for line in self.screen.display]

    def text(self):
        return "\n".join(self.lines())

    def cursor_after(self, text):
        """True when `text` stands on the cursor's line and the cursor right after it."""
        line = self.screen.display[self.screen.cursor.y]
        return line[:self.screen.cursor.x].endswith(text)

    def settings_back(self):
        return termios.tcgetattr(self.master) == self.before


KEY_PROMPT = "Press ESC to end, any other key to continue"


class ConsoleTest(unittest.TestCase):
    def start(self, name, output=None):
        console = Console(name, output)
        self.addCleanup(console.close)
        self.assertTrue(console.wait_for_console(), console.text())
        return console

    def expect_cursor_after(self, console, text):
        self.assertTrue(console.wait_until(lambda c: c.cursor_after(text)), console.text())

    def expect_end(self, console, status):
        self.assertTrue(console.ended(), console.text())
        self.assertEqual(console.status, status, console.text())
        self.assertTrue(console.settings_back(), "the terminal's settings are not put back")

    def start_training(self):
        """ptrain answered up to its first key read of training: responses 0 0 0 1, own
        weights 0 0 0 and factor 1, as in the README."""
        c = self.start("ptrain")
        self.expect_cursor_after(c, "Type in the correct response for these inputs 0 0:")
        c.type(b"0 0 0 1\r")
        self.assertTrue(c.wait_until(lambda c: "assigned randomly." in c.text()), c.text())
        self.assertTrue(c.waits())
        c.type(b"1")
        self.assertTrue(c.wait_until(lambda c: "first weight" in c.text()), c.text())
        c.type(b"0 0 0\r")
        self.expect_cursor_after(c, "What is the value of your correction factor? ")
        c.type(b"1\r")
        self.assertTrue(c.wait_until(lambda c: c.shown.count(KEY_PROMPT.encode()) == 1), c.text())
        self.assertTrue(c.waits())
        return c

    def test_tlunit_clears_the_screen_and_shows_each_prompt_before_it_waits(self):
        c = self.start("tlunit")
        self.expect_cursor_after(c, "Please enter weight 1: ")
        self.assertEqual(c.screen.cursor.y, 0, "the cursor is not on the cleared screen's top line")
        self.assertTrue(c.waits())
        c.type(b"1\r")
        self.expect_cursor_after(c, "Please enter weight 2: ")
        self.assertTrue(c.waits())
        c.type(b"1 1.5\r")  # answers the threshold too
        self.assertTrue(c.wait_until(lambda c: c.ended(0)), c.text())
        rows = [" ".join(line.split()) for line in c.lines() if line.strip()][-4:]
        self.assertEqual(rows, ["0 0 0", "0 1 0", "1 0 0", "1 1 1"])
        self.expect_end(c, 0)

    def test_ptrain_the_readme_session_takes_24_key_presses(self):
        c = self.start_training()
        for n in range(2, 25):
            c.type(b"x")
            self.assertTrue(c.wait_until(lambda c: c.shown.count(KEY_PROMPT.encode()) == n)
                            or c.ended(0), "after %d keys:\n%s" % (n - 1, c.text()))
        c.type(b"x")
        self.assertTrue(c.wait_until(lambda c: c.ended(0)), c.text())
        self.assertIn("The final weights are w1=2.000000 w2=1.000000 w0=-3.000000", c.text())
        self.expect_end(c, 0)

    def test_ptrain_keys_are_not_echoed_and_keys_typed_ahead_come_in_order(self):
        c = self.start_training()
        c.type(b"abc")  # three key presses at once: three more patterns
        self.assertTrue(c.wait_until(lambda c: c.shown.count(KEY_PROMPT.encode()) == 4), c.text())
        self.assertTrue(c.waits())
        self.assertNotIn("abc", c.text())
        self.assertTrue(c.cursor_after(""), c.text())

    def test_ptrain_esc_ends_the_run_at_once(self):
        c = self.start_training()
        c.type(b"\x1b")
        self.expect_end(c, 0)
        self.assertIn(KEY_PROMPT, c.text())

    def test_ptrain_the_up_key_counts_as_two_presses_neither_of_them_esc(self):
        # Up at the choice of the weights is the code 0, not 1: random weights, and the
        # second code 72 answers the first key read of training.
        c = self.start("ptrain")
        self.expect_cursor_after(c, "Type in the correct response for these inputs 0 0:")
        c.type(b"0 0 0 1\r")
        self.assertTrue(c.wait_until(lambda c: "assigned randomly." in c.text()), c.text())
        c.type(b"\x1b[A")
        self.expect_cursor_after(c, "What is the value of your correction factor? ")
        self.assertIn("The initial weights are", c.text())
        c.type(b"1\r")
        self.assertTrue(c.wait_until(lambda c: c.shown.count(KEY_PROMPT.encode()) == 2), c.text())
        self.assertTrue(c.waits())
        c.type(b"\x1b[B\x1b[D")  # Down and Left: four more presses
        self.assertTrue(c.wait_until(lambda c: c.shown.count(KEY_PROMPT.encode()) >= 6
                                     or c.ended(0)), c.text())
        self.assertFalse(c.ended(0), c.text())

    def test_ptrain_ctrl_c_at_a_key_read_ends_the_run_with_the_settings_back(self):
        c = self.start_training()
        c.type(b"\x03")
        self.expect_end(c, CONTROL_C_EXIT)
        self.assertIn(KEY_PROMPT, c.text())

    def test_ptrain_ctrl_c_at_a_number_read_ends_the_run_with_the_settings_back(self):
        c = self.start("ptrain")
        self.expect_cursor_after(c, "Type in the correct response for these inputs 0 0:")
        c.type(b"0\r")
        self.expect_cursor_after(c, "Type in the correct response for these inputs 0 1:")
        c.type(b"\x03")
        self.expect_end(c, CONTROL_C_EXIT)
        self.assertIn("Type in the correct response for these inputs 0 1:", c.text())

    def test_ctrl_c_at_a_number_read_keeps_what_was_printed_in_a_redirected_output(self):
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "out.txt")
            c = self.start("tlunit", output=out)
            # The prompts are held, the output being redirected; the console shows the echo
            # of what is typed, and the run then waits at the second number read.
            c.type(b"1\r")
            self.assertTrue(c.wait_until(lambda c: c.lines()[0] == "1"), c.text())
            self.assertTrue(c.waits(1.0))
            c.type(b"\x03")
            self.expect_end(c, CONTROL_C_EXIT)
            with open(out, "rb") as f:
                self.assertEqual(f.read(), b"Please enter weight 1: Please enter weight 2: ")


def main():
    global ARGS, PROGRAMS
    parser = argparse.ArgumentParser()
    parser.add_argument("--programs", required=True)
    parser.add_argument("--emulator", required=True)
    ARGS, rest = parser.parse_known_args()
    PROGRAMS = program_paths(ARGS.programs)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
