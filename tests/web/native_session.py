# SPDX-License-Identifier: MIT
"""Types key presses at a native program on a pseudo-terminal, each one when the program
waits for input with nothing more to show, and prints what the terminal showed and the
exit status, as a JSON object.

    python3 native_session.py < {"program": PATH, "clock": N, "fakeclock": LIB, "keys": [...],
                                 "leave": false}

The keys are texts of one byte a character (Latin-1), one text a key press.  The program
is started by the tests' launcher, tests/support/with_clock, with the clock fixed by the
preloaded stand-in LIB.  A program waits for input when it sleeps in read or in a poll
without a time limit (a key read that waits for the rest of an escape sequence polls with
one, and is not disturbed) and the terminal holds nothing for it to read; after a key, only
once the terminal has shown something (its echo, say) or a while has passed, so that the
terminal has surely taken the key.  With "leave", the run is left where it waits after the
last key: the screen is what it shows there, and the program is then killed (its status is
given as null).
"""

import fcntl
import json
import os
import pty
import resource
import select
import struct
import sys
import termios
import time

QUIET = 0.015  # seconds without output, waiting, before the next key
TAKEN = 0.05   # seconds after a key that shows nothing, by which the terminal has taken it


def waits_for_input(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open("/proc/%d/syscall" % pid) as f:
            call = f.read().split()
    except OSError:
        return False
    if state != "S" or len(call) < 4:
        return False
    if call[0] == "0":  # read
        return int(call[1], 16) == 0
    if call[0] == "7":  # poll: a time limit of -1
        return int(call[3], 16) & 0xffffffff == 0xffffffff
    if call[0] == "271":  # ppoll: no time limit given
        return int(call[3], 16) == 0
    return False


# The launcher that starts a program under test, with the clock fixed.
WITH_CLOCK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "with_clock")


def read_some(fd, timeout):
    """What the terminal at fd has shown within the timeout: None when it has shown
    nothing, b"" when it is closed."""
    r, _, _ = select.select([fd], [], [], timeout)
    if not r:
        return None
    try:
        return os.read(fd, 65536)
    except OSError:
        return b""


class Session:
    def __init__(self, program, clock, fakeclock):
        env = dict(os.environ, TERM="xterm")
        command = [WITH_CLOCK, "-c", str(clock), "-s", fakeclock, program]
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # Ctrl-\ leaves no core file
            os.execve(WITH_CLOCK, command, env)
        self.screen = b""
        self.status = None
        self.terminal = None  # the program's side of the terminal, to see what it holds

    def type(self, key):
        """Types a key press: a long one (a pasted line, say) a piece at a time, reading what
        the terminal shows in between, as a terminal window does, so that its echo never
        outgrows what the terminal keeps for it (on a busy machine it would lose some)."""
        data = key.encode("latin-1")
        for at in range(0, len(data), 256):
            if at:
                while self.read(0.002):
                    pass
            os.write(self.fd, data[at:at + 256])

    def holds_input(self):
        """True when the terminal has a line (or, in raw mode, bytes) for the program."""
        if self.terminal is None:
            self.terminal = os.open(os.readlink("/proc/%d/fd/0" % self.pid), os.O_RDWR | os.O_NOCTTY)
        count = fcntl.ioctl(self.terminal, termios.FIONREAD, struct.pack("i", 0))
        return struct.unpack("i", count)[0] > 0

    def read(self, timeout):
        data = read_some(self.fd, timeout)
        if data is None:
            return False
        if not data:
            return None
        self.screen += data
        return True

    def ended(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == 0:
                return False
            self.status = os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)
        return True

    def settle(self, after_key=False, limit=120):
        """Reads until the program waits for input with nothing more to show, or ends."""
        start = time.monotonic()
        quiet_since = None
        shown = len(self.screen)
        while time.monotonic() - start < limit:
            got = self.read(0.003)
            if got:
                quiet_since = None
                continue
            if after_key and len(self.screen) == shown and time.monotonic() - start < TAKEN:
                continue
            if got is None or self.ended():
                while self.read(0.05):
                    pass
                self.ended() or os.waitpid(self.pid, 0)
                return "ended"
            if waits_for_input(self.pid) and not self.holds_input():
                quiet_since = quiet_since or time.monotonic()
                if time.monotonic() - quiet_since >= QUIET:
                    return "waiting"
            else:
                quiet_since = None
        return "no end"

    def leave(self, after_key):
        """Reads until the program waits after the last key, then kills it, unless it ended."""
        if self.settle(after_key) == "ended":
            return
        os.kill(self.pid, 9)
        os.waitpid(self.pid, 0)
        if self.terminal is not None:
            os.close(self.terminal)

    def finish(self, limit=120):
        start = time.monotonic()
        while True:
            got = self.read(0.05)
            if got is None or (not got and self.ended()):
                break
            if time.monotonic() - start > limit:
                os.kill(self.pid, 9)
        while self.read(0.05):
            pass
        if self.status is None:
            _, status = os.waitpid(self.pid, 0)
            self.status = os.WEXITSTATUS(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status)
        if self.terminal is not None:
            os.close(self.terminal)


def typed(program, clock, fakeclock, keys, leave=False):
    """The session of the program given the keys, each when it waits, to its end (or, with
    leave, left where it waits after the last key)."""
    s = Session(program, clock, fakeclock)
    after_key = False
    for key in keys:
        if s.settle(after_key) != "waiting":
            break
        s.type(key)
        after_key = True
    if leave:
        s.leave(after_key)
    else:
        s.finish()
    return s


def main():
    session = json.load(sys.stdin)
    s = typed(session["program"], session["clock"], session["fakeclock"], session["keys"],
              session.get("leave", False))
    json.dump({"screen": s.screen.decode("latin-1"), "status": s.status}, sys.stdout)


if __name__ == "__main__":
    main()
