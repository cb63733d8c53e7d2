// SPDX-License-Identifier: MIT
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
// One thing differs from the kernel's echo, which passes a control character of the C1 set
// (U+0080 to U+009F, in UTF-8 the bytes C2 80 to C2 9F) to the screen as it is: the screen
// would obey it (clear itself, draw, open a link).  The echo shows it as cat -v shows its
// code instead, M-^ and a letter (M-^[ for U+009B), and Backspace erases it whole.
//
// Bytes are numbers 0 to 255; text is handed on as Uint8Arrays.  What is typed ahead waits
// in queues whose every take costs the same, however much waits.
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

  // The lead byte of the C1 controls in UTF-8, and whether a byte is their second byte.
  const C1_LEAD = 0xc2;
  const isC1Second = (c) => c >= 0x80 && c <= 0x9f;

  // A first-in, first-out queue: a take costs the same however much waits.
  class Queue {
    constructor() {
      this.items = [];
      this.head = 0;
    }
    get length() {
      return this.items.length - this.head;
    }
    push(item) {
      this.items.push(item);
    }
    first() {
      return this.items[this.head];
    }
    take() {
      const item = this.items[this.head++];
      if (this.head === this.items.length) this.takeAll();
      else if (this.head > 4096 && this.head * 2 > this.items.length) {
        this.items = this.items.slice(this.head);
        this.head = 0;
      }
      return item;
    }
    // Everything that waits, as an array, and the queue empty.
    takeAll() {
      const all = this.head === 0 ? this.items : this.items.slice(this.head);
      this.items = [];
      this.head = 0;
      return all;
    }
  }

  // The bytes for the screen as they are made, in one array that grows as it must: the
  // output of a long run passes here byte by byte, and an array of numbers for it would
  // leave the page's collector as much work again.
  class ScreenBytes {
    constructor(size) {
      this.bytes = new Uint8Array(Math.max(16, size));
      this.length = 0;
    }
    push(a, b) {
      this.makeRoom(2);
      this.bytes[this.length++] = a;
      if (b !== undefined) this.bytes[this.length++] = b;
    }
    append(bytes) {
      this.makeRoom(bytes.length);
      this.bytes.set(bytes, this.length);
      this.length += bytes.length;
    }
    makeRoom(count) {
      if (this.length + count <= this.bytes.length) return;
      const more = new Uint8Array(2 * (this.length + count));
      more.set(this.bytes.subarray(0, this.length));
      this.bytes = more;
    }
    // What was made, in an array of its own.
    made() {
      return this.bytes.slice(0, this.length);
    }
  }

  class LineDiscipline {
    // `show(bytes)` puts bytes on the screen; `signal(number)` is told of Ctrl-C and Ctrl-\.
    constructor(show, signal) {
      this.show = show;
      this.signal = signal;
      this.raw = false;
      this.line = []; // the line being typed
      this.lines = new Queue(); // ended lines not yet read: {bytes, at, eof}
      this.rawBytes = new Queue(); // bytes typed in raw mode, not yet read
      this.column = 0; // the screen column output has reached
      this.lineColumn = 0; // the column where the line being typed began
      this.quoteNext = false; // after Ctrl-V
      this.heldLead = false; // a C2 typed last, not yet echoed: a C1 control may follow
    }

    // ---- Output ----------------------------------------------------------------------
    output(bytes) {
      // A line end takes two bytes, a C2 held back one more.
      const out = new ScreenBytes(2 * bytes.length + 1);
      this.showHeldLead(out);
      for (let i = 0; i < bytes.length;) {
        // A run of characters of a column each goes to the screen at once.
        let end = i;
        while (end < bytes.length && !isControl(bytes[end])) end++;
        if (end === i) this.put(bytes[i++], out);
        else {
          out.append(bytes.subarray(i, end));
          this.column += end - i;
          i = end;
        }
      }
      this.show(out.made());
    }

    // Every byte for the screen comes here, after the C2 that the echo held back.
    put(c, out) {
      this.showHeldLead(out);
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

    // A typed byte as echo shows it: a control character as ^ and its letter, a C1 control
    // as M-^ and a letter.  A C2 is held back until the byte after it tells which it begins.
    echoChar(c, out) {
      if (this.heldLead && isC1Second(c)) {
        this.heldLead = false;
        for (const b of [77, 45, 94, c ^ 0xc0]) this.put(b, out); // M-^ and the letter
      } else if (c === C1_LEAD) {
        this.showHeldLead(out);
        this.heldLead = true;
      } else if (isControl(c) && c !== TAB) {
        this.put(94, out);
        this.put(c ^ 64, out);
      } else {
        this.put(c, out);
      }
    }

    // The C2 that the echo held back, as it is: no C1 control follows it.
    showHeldLead(out) {
      if (!this.heldLead) return;
      this.heldLead = false;
      this.put(C1_LEAD, out);
    }

    // The columns that the echo of the line's byte at i took.
    echoWidth(i) {
      const c = this.line[i];
      if (c === C1_LEAD && isC1Second(this.line[i + 1])) return 0;
      if (isC1Second(c) && this.line[i - 1] === C1_LEAD) return 4;
      return isControl(c) ? 2 : 1;
    }

    // ---- Modes -------------------------------------------------------------------------
    // Bytes waiting when the mode changes stay readable, as the driver keeps them: in raw
    // mode all of them, lines and the line being typed (an end of file as a 0 byte); back
    // in line mode, what raw mode left unread as one line without its end.
    setRaw(on) {
      if (on === this.raw) return;
      this.raw = on;
      if (on) {
        if (this.heldLead) this.output([]);
        while (this.lines.length > 0) {
          const l = this.lines.take();
          for (let i = l.at; i < l.bytes.length; i++) this.rawBytes.push(l.bytes[i]);
          if (l.eof) this.rawBytes.push(0);
        }
        for (const c of this.line) this.rawBytes.push(c);
        this.line = [];
      } else if (this.rawBytes.length > 0) {
        this.lines.push({ bytes: this.rawBytes.takeAll(), at: 0, eof: false });
      }
    }

    // ---- Reads -------------------------------------------------------------------------
    // The next line, at most `capacity` bytes of it (an empty one at an end of file), or
    // null when no line has ended.  A read takes one line at a time, up to and including
    // its line end, also from what raw mode left as one "line": the rest waits for the
    // next read of either kind, as the native program's reads leave it in the terminal.
    takeLine(capacity) {
      if (this.lines.length === 0) return null;
      const first = this.lines.first();
      let end = Math.min(first.bytes.length, first.at + capacity);
      for (let i = first.at; i < end; i++)
        if (first.bytes[i] === NL) {
          end = i + 1;
          break;
        }
      const taken = Uint8Array.from(first.bytes.slice(first.at, end));
      first.at = end;
      if (end === first.bytes.length) this.lines.take();
      return taken;
    }

    // The next raw byte, or -1.
    takeByte() {
      return this.rawBytes.length > 0 ? this.rawBytes.take() : -1;
    }

    // ---- Typed bytes -------------------------------------------------------------------
    // A signal key ends the run, after its echo: what was typed after it is lost.
    receive(bytes) {
      const out = new ScreenBytes(bytes.length);
      let signal = 0;
      for (const c of bytes) {
        if (this.raw) this.rawBytes.push(c);
        else signal = this.receiveInLineMode(c, out);
        if (signal) break;
      }
      if (out.length > 0) this.show(out.made());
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
        this.lines.takeAll();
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
        this.put(94, out); // a ^ to type over
        this.put(BS, out);
        return 0;
      }
      if (c === REPRINT) {
        this.echoChar(c, out);
        this.put(NL, out);
        for (const b of this.line) this.echoChar(b, out);
        return 0;
      }
      if (c === EOF) {
        this.endLine(true, out);
      } else if (c === NL) {
        this.put(NL, out);
        this.line.push(c);
        this.endLine(false, out);
      } else {
        this.addToLine(c, out);
        if (c === EOL) this.endLine(false, out);
      }
      return 0;
    }

    addToLine(c, out) {
      if (this.line.length === 0) this.lineColumn = this.column;
      this.echoChar(c, out);
      this.line.push(c);
    }

    endLine(eof, out) {
      this.showHeldLead(out);
      this.lines.push({ bytes: this.line, at: 0, eof });
      this.line = [];
    }

    // Backspace erases a byte (a C1 control whole), Ctrl-U the line, Ctrl-W the word before
    // the cursor (and the blanks after it); each erased byte is wiped from the screen.
    erase(kind, out) {
      let seenAlnum = false;
      while (this.line.length > 0) {
        const last = this.line.length - 1;
        const c = this.line[last];
        if (kind === WERASE) {
          if (isAlnum(c) || c === 95) seenAlnum = true;
          else if (seenAlnum) break;
        }
        if (c === TAB) {
          this.line.pop();
          this.eraseTab(out);
        } else if (this.heldLead) {
          this.line.pop();
          this.heldLead = false; // the C2 held back, never shown
        } else {
          let width = this.echoWidth(last);
          this.line.pop();
          if (width === 4) this.line.pop(); // the C2 of a C1 control
          while (width-- > 0) {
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
        if (this.line[i] === TAB) {
          afterTab = true;
          break;
        }
        width += this.echoWidth(i);
      }
      if (!afterTab) width += this.lineColumn;
      let back = Math.min(8 - (width & 7), this.column);
      while (back-- > 0) this.put(BS, out);
    }
  }

  global.LineDiscipline = LineDiscipline;
  if (typeof module === 'object' && module.exports) module.exports = { LineDiscipline };
})(typeof window !== 'undefined' ? window : globalThis);
