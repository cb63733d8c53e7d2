// SPDX-License-Identifier: MIT
// The text of a run as its terminal shows it, for Copy, Download and the print: the bytes
// that reach the screen (the program's output and the echo) applied as a terminal of 80
// columns applies them.  A carriage return goes back to the first column, a line feed down
// a row, a backspace back a column, a tab to the next multiple of 8; a character written
// over another replaces it, so that an answer corrected with Backspace reads as it was
// handed over; the clearing of the screen (ESC [ 2 J) drops every row before it.  A row
// that ran past the 80th column goes on in the next one, and reads as one line.  Other
// escape sequences and control characters show nothing.  The blanks that were written
// stay, at the end of a row too; columns that nothing was written to are blank before
// written ones and absent after them.
(function (global) {
  'use strict';

  const COLUMNS = 80;
  const ESC = 0x1b;

  class ScreenText {
    constructor() {
      this.rows = ['']; // the rows, each the text of its written columns
      this.wrapped = [false]; // whether a row goes on from the row before it
      this.row = 0;
      this.column = 0; // COLUMNS: past the last column, the next character wraps
      this.escape = null; // the escape sequence begun, as text
      this.utf8 = []; // the bytes of a character begun
      this.decoder = new TextDecoder();
    }

    // Applies bytes for the screen.
    feed(bytes) {
      for (let i = 0; i < bytes.length; i++) {
        const b = bytes[i];
        if (this.escape !== null) this.escapeByte(b);
        else if (b >= 0x80) this.utf8Byte(b);
        else if (b >= 0x20 && b < 0x7f) {
          // A run of printable ASCII at once.
          let end = i + 1;
          while (end < bytes.length && bytes[end] >= 0x20 && bytes[end] < 0x7f) end++;
          this.put(String.fromCharCode.apply(null, bytes.subarray(i, end)));
          i = end - 1;
        } else this.control(b);
      }
    }

    // The text: the rows, a line end after each but the last (a wrapped row joins the one
    // before it).
    text() {
      let text = this.rows[0];
      for (let r = 1; r < this.rows.length; r++)
        text += (this.wrapped[r] ? '' : '\n') + this.rows[r];
      return text;
    }

    control(b) {
      if (b === 13) this.column = 0;
      else if (b === 10) this.down(false);
      else if (b === 8) this.column = Math.max(0, Math.min(this.column, COLUMNS - 1) - 1);
      else if (b === 9) this.column = Math.min(COLUMNS - 1, (this.column | 7) + 1);
      else if (b === ESC) this.escape = '';
    }

    utf8Byte(b) {
      if (b >= 0xc0 || this.utf8.length === 0) this.flushUtf8();
      this.utf8.push(b);
      const lead = this.utf8[0];
      const length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
      if (this.utf8.length >= length) this.flushUtf8();
    }

    flushUtf8() {
      if (this.utf8.length === 0) return;
      const text = this.decoder.decode(Uint8Array.from(this.utf8));
      this.utf8 = [];
      for (const ch of text) this.put(ch);
    }

    // ESC [ parameters and a final byte; of them only the clearing of the screen counts.
    // ESC and any other byte is two bytes long.
    escapeByte(b) {
      this.escape += String.fromCharCode(b);
      const e = this.escape;
      if (e.length === 1 && e !== '[') this.escape = null;
      else if (e.length > 1 && b >= 0x40 && b <= 0x7e) {
        this.escape = null;
        if (e === '[2J' || e === '[3J') this.clear();
      } else if (e.length > 64) this.escape = null;
    }

    clear() {
      this.rows = [''];
      this.wrapped = [false];
      this.row = 0;
    }

    down(wrapping) {
      this.row++;
      if (this.row === this.rows.length) {
        this.rows.push('');
        this.wrapped.push(wrapping);
      }
    }

    // Writes characters from the cursor on, wrapping at the last column.
    put(text) {
      let at = 0;
      while (at < text.length) {
        if (this.column >= COLUMNS) {
          this.down(true);
          this.column = 0;
        }
        const part = text.slice(at, at + COLUMNS - this.column);
        const row = this.rows[this.row];
        if (this.column >= row.length)
          this.rows[this.row] = row + ' '.repeat(this.column - row.length) + part;
        else
          this.rows[this.row] =
            row.slice(0, this.column) + part + row.slice(this.column + part.length);
        this.column += part.length;
        at += part.length;
      }
    }
  }

  global.ScreenText = ScreenText;
  if (typeof module === 'object' && module.exports) module.exports = { ScreenText };
})(typeof window !== 'undefined' ? window : globalThis);
