// SPDX-License-Identifier: MIT
// A run of the program: its module in a worker of its own (worker.js), the line discipline
// of the page's terminal (terminal.js) between the keyboard and the program's reads, and
// the keys still to be typed, the link's first.  The page's thread keeps the terminal, the
// line discipline, the link and the pictures; the worker computes, and waits for the
// page's answer at each read.  Stop ends the worker at once, computing or waiting.
//
//   const run = new NeuroRun({clock, keys, pressLength, show, wrote, read, ended});
//
// clock: {seconds, fixed, startMs}, as the worker takes it; keys: [{bytes, atOnce}], the
// text to type, each part handed over at once (a paste) or key press by key press, each
// when the program waits; pressLength(bytes): the length of the first key press of the
// bytes, by the program's key decoder; show(bytes): bytes for the screen; wrote(bytes):
// what the program wrote; read(bytes): what a read of the program took; ended(status):
// once, with the exit status (null: an error of the page).
(function (global) {
  'use strict';

  // The address of the workers' script, made once from the text of the two functions
  // that the page has loaded: the worker's side of a run and the program's module.  The
  // page makes it as it loads (NeuroRun.prepare()), before its first run.
  let script = null;
  function workerScript() {
    if (script === null) {
      const text = '(' + global.neuroWorker + ')(' + global.neuroModule + ');\n';
      script = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
    }
    return script;
  }

  class NeuroRun {
    constructor({ clock, keys, pressLength, show, wrote, read, ended }) {
      Object.assign(this, { pressLength, wrote, read, ended });
      this.over = false;
      this.status = null;
      this.waiting = false; // for a key press: a read waits, and nothing is there for it
      this.untyped = keys.slice();
      this.presses = []; // what each key press or paste sent, in the order typed
      this.request = null; // the read that waits: {read: 'line', capacity} or 'byte'
      this.timer = null;
      this.tty = new LineDiscipline(show, (signal) => this.end(128 + signal));
      this.worker = new Worker(workerScript());
      this.worker.onmessage = (e) => this.message(e.data);
      this.worker.onerror = (e) => {
        e.preventDefault();
        this.end(null);
      };
      this.worker.postMessage({ start: clock });
    }

    message(m) {
      if (this.over) return;
      if (m.write) {
        this.wrote(m.write);
        this.tty.output(m.write);
      } else if ('raw' in m) this.tty.setRaw(m.raw);
      else if (m.read) {
        this.request = m;
        if (m.read === 'byte' && m.waitMs >= 0)
          this.timer = setTimeout(() => {
            this.timer = null;
            if (this.request === m) this.answer(-1);
          }, m.waitMs);
        this.serve();
      } else if ('exit' in m) this.end(m.exit);
      else if (m.abort) this.end(null);
    }

    // Text typed at the terminal: after the link's text if some is still to be typed.
    type(bytes, atOnce) {
      if (this.over) return;
      if (this.untyped.length > 0) this.untyped.push({ bytes, atOnce });
      else this.press(bytes);
      this.serve();
    }

    // A key press, or a paste, reaches the terminal.
    press(bytes) {
      this.presses.push(bytes);
      this.tty.receive(bytes);
    }

    // The next key press of the text still to be typed, or the next paste whole.
    nextKeys() {
      const first = this.untyped[0];
      const length = first.atOnce ? first.bytes.length : this.pressLength(first.bytes);
      if (length === first.bytes.length) this.untyped.shift();
      else this.untyped[0] = { bytes: first.bytes.subarray(length), atOnce: false };
      return first.bytes.subarray(0, length);
    }

    // Gives the waiting read what the terminal has for it; else types the next given key,
    // except while a key read waits briefly for the rest of an escape sequence.
    serve() {
      while (this.request && !this.over) {
        const q = this.request;
        const got = q.read === 'line' ? this.tty.takeLine(q.capacity) : this.tty.takeByte();
        if (got !== null && got !== -1) {
          this.read(q.read === 'line' ? got : Uint8Array.of(got));
          this.answer(got);
          return;
        }
        if (this.untyped.length === 0 || (q.read === 'byte' && q.waitMs >= 0)) break;
        this.press(this.nextKeys());
      }
      // A key read that waits briefly for the rest of an escape sequence is not waiting
      // for a key press yet.
      if (this.request && !this.over)
        this.waiting = this.request.read === 'line' || this.request.waitMs < 0;
    }

    answer(value) {
      this.request = null;
      this.waiting = false;
      if (this.timer !== null) {
        clearTimeout(this.timer);
        this.timer = null;
      }
      this.worker.postMessage({ answer: value });
    }

    // Ends the run, its worker with it, whatever it is doing.
    end(status) {
      if (this.over) return;
      this.over = true;
      this.status = status;
      this.waiting = false;
      this.request = null;
      if (this.timer !== null) clearTimeout(this.timer);
      this.worker.terminate();
      this.ended(status);
    }
  }

  NeuroRun.prepare = workerScript;
  global.NeuroRun = NeuroRun;
})(window);
