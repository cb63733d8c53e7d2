// The line discipline of the page's terminal: what the kernel's terminal driver does
// between the keyboard, the screen and a program, with the settings a new pseudo-terminal
// has on Linux (icrnl ixon opost onlcr isig icanon iexten echo echoe echok echoctl echoke).
//
// In line mode typed bytes are echoed and gathered into a line, which a read takes once
// Enter (or Ctrl-D) ends it; Backspace, Ctrl-U and Ctrl-W erase, Ctrl-V quotes the next
// byte, Ctrl-R shows the line again, Ctrl-C and Ctrl-\ end the run as their signals do.
// In raw mode (a key read) every byte is kept as it comes, without echo.  Output becomes
// "\r\n" for "\n", and the column it reaches is followed, since erasing a tab needs it.
//
// Bytes are numbers 0 to 255; text is handed on as Uint8Arrays.
(function (global) {
  'use strict';

  const INTR = 3,
    QUIT = 28,
    SUSP = 26,
    ERASE = 127,
    KILL = 21,
    WERASE = 23,
    EOF = 4,
    EOL = 0,
    LNEXT = 22,
    REPRINT = 18,
    START = 17,
    STOP = 19,
    NL = 10,
    CR = 13,
    TAB = 9,
    BS = 8;
  const SIGINT = 2,
    SIGQUIT = 3;

  // The kernel's own character classes (Latin-1): 128 to 159 are in none, so they echo
  // as they are and take a column; the accented letters are letters.
  function isControl(c) {
    return c < 32 || c === 127;
  }
  function isAlnum(c) {
    return (
      (c >= 48 && c <= 57) ||
      (c >= 65 && c <= 90) ||
      (c >= 97 && c <= 122) ||
      (c >= 192 && c !== 215 && c !== 247)
    );
  }

  class LineDiscipline {
    // `show(bytes)` puts bytes on the screen; `signal(number)` is told of Ctrl-C and Ctrl-\.
    constructor(show, signal) {
      this.show = show;
      this.signal = signal;
      this.raw = false;
      this.line = []; // the line being typed
      this.lines = []; // ended lines not yet read: {bytes, eof}
      this.rawBytes = []; // bytes typed in raw mode, not yet read
      this.column = 0; // the screen column output has reached
      this.lineColumn = 0; // the column where the line being typed began
      this.quoteNext = false; // after Ctrl-V
    }

    // ---- Output ----------------------------------------------------------------------
    output(bytes) {
      const out = [];
      for (const c of bytes) this.put(c, out);
      this.show(Uint8Array.from(out));
    }

    put(c, out) {
      if (c === NL) {
        out.push(CR, NL);
        this.column = this.lineColumn = 0;
        return;
      }
      out.push(c);
      if (c === CR) this.column = this.lineColumn = 0;
      else if (c === TAB) this.column = (this.column | 7) + 1;
      else if (c === BS) {
        if (this.column > 0) this.column--;
      } else if (!isControl(c)) this.column++;
    }

    // A typed byte as echo shows it: a control character as ^ and its letter.
    echoChar(c, out) {
      if (isControl(c) && c !== TAB) {
        out.push(94, c ^ 64);
        this.column += 2;
      } else {
        this.put(c, out);
      }
    }

    // ---- Modes -------------------------------------------------------------------------
    // Bytes waiting when the mode changes stay readable, as the driver keeps them: in raw
    // mode all of them, lines and the line being typed (an end of file as a 0 byte); back
    // in line mode, what raw mode left unread as one line without its end.
    setRaw(on) {
      if (on === this.raw) return;
      this.raw = on;
      if (on) {
        for (const l of this.lines) this.rawBytes.push(...l.bytes, ...(l.eof ? [0] : []));
        this.rawBytes.push(...this.line);
        this.lines = [];
        this.line = [];
      } else if (this.rawBytes.length > 0) {
        this.lines.push({ bytes: this.rawBytes, eof: false });
        this.rawBytes = [];
      }
    }

    // ---- Reads -------------------------------------------------------------------------
    // The next line, at most `capacity` bytes of it (an empty one at an end of file), or
    // null when no line has ended.
    takeLine(capacity) {
      if (this.lines.length === 0) return null;
      const first = this.lines[0];
      if (first.bytes.length > capacity) return Uint8Array.from(first.bytes.splice(0, capacity));
      this.lines.shift();
      return Uint8Array.from(first.bytes);
    }

    // The next raw byte, or -1.
    takeByte() {
      return this.rawBytes.length > 0 ? this.rawBytes.shift() : -1;
    }

    // ---- Typed bytes -------------------------------------------------------------------
    // A signal key ends the run, after its echo: what was typed after it is lost.
    receive(bytes) {
      const out = [];
      let signal = 0;
      for (const c of bytes) {
        if (this.raw) this.rawBytes.push(c);
        else signal = this.receiveInLineMode(c, out);
        if (signal) break;
      }
      if (out.length > 0) this.show(Uint8Array.from(out));
      if (signal) this.signal(signal);
    }

    receiveInLineMode(c, out) {
      if (this.quoteNext) {
        this.quoteNext = false;
        this.addToLine(c, out);
        return 0;
      }
      if (c === CR) c = NL;
      if (c === START || c === STOP) return 0; // flow control
      if (c === INTR || c === QUIT || c === SUSP) {
        this.line = [];
        this.lines = [];
        this.echoChar(c, out);
        // Ctrl-Z stops nothing: a program on a terminal of its own is not a shell's job.
        return c === INTR ? SIGINT : c === QUIT ? SIGQUIT : 0;
      }
      if (c === ERASE || c === KILL || c === WERASE) {
        this.erase(c, out);
        return 0;
      }
      if (c === LNEXT) {
        this.quoteNext = true;
        out.push(94, BS); // a ^ to type over
        return 0;
      }
      if (c === REPRINT) {
        this.echoChar(c, out);
        this.put(NL, out);
        for (const b of this.line) this.echoChar(b, out);
        return 0;
      }
      if (c === EOF) {
        this.endLine(true);
      } else if (c === NL) {
        this.put(NL, out);
        this.line.push(c);
        this.endLine(false);
      } else {
        this.addToLine(c, out);
        if (c === EOL) this.endLine(false);
      }
      return 0;
    }

    addToLine(c, out) {
      if (this.line.length === 0) this.lineColumn = this.column;
      this.echoChar(c, out);
      this.line.push(c);
    }

    endLine(eof) {
      this.lines.push({ bytes: this.line, eof });
      this.line = [];
    }

    // Backspace erases a byte, Ctrl-U the line, Ctrl-W the word before the cursor (and
    // the blanks after it); each erased byte is wiped from the screen.
    erase(kind, out) {
      let seenAlnum = false;
      while (this.line.length > 0) {
        const c = this.line[this.line.length - 1];
        if (kind === WERASE) {
          if (isAlnum(c) || c === 95) seenAlnum = true;
          else if (seenAlnum) break;
        }
        this.line.pop();
        if (c === TAB) {
          this.eraseTab(out);
        } else {
          const width = isControl(c) ? 2 : 1;
          for (let i = 0; i < width; i++) {
            this.put(BS, out);
            this.put(32, out);
            this.put(BS, out);
          }
        }
        if (kind === ERASE) break;
      }
    }

    // A tab is wiped by moving back to where it started: the column after the text
    // since the tab before it, or since the start of the line.
    eraseTab(out) {
      let width = 0;
      let afterTab = false;
      for (let i = this.line.length - 1; i >= 0; i--) {
        const c = this.line[i];
        if (c === TAB) {
          afterTab = true;
          break;
        }
        width += isControl(c) ? 2 : 1;
      }
      if (!afterTab) width += this.lineColumn;
      let back = Math.min(8 - (width & 7), this.column);
      this.column -= back;
      while (back-- > 0) out.push(BS);
    }
  }

  global.LineDiscipline = LineDiscipline;
  if (typeof module === 'object' && module.exports) module.exports = { LineDiscipline };
})(typeof window !== 'undefined' ? window : globalThis);
