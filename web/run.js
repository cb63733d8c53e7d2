// SPDX-License-Identifier: MIT
// A run of the program: its module in a worker of its own (worker.js), the line discipline
// of the page's terminal (terminal.js) between the keyboard and the program's reads, and
// the keys still to be typed, the link's first.  The page's thread keeps the terminal, the
// line discipline, the link and the pictures; the worker computes, and waits for the
// page's answer at each read.  Stop ends the worker at once, computing or waiting.
//
//   const run = new NeuroRun({clock, keys, pressLength, show, wrote, read, ended, steps});
//
// clock: {seconds, fixed, startMs}, as the worker takes it; keys: [{bytes, atOnce}], the
// text to type, each part handed over at once (a paste) or key press by key press, each
// when the program waits; pressLength(bytes): the length of the first key press of the
// bytes, by the program's key decoder; show(bytes): bytes for the screen; wrote(bytes):
// what the program wrote; read(bytes): what a read of the program took; ended(status):
// once, with the exit status (null: an error of the page).
//
// A step is what one read of the program takes from the keys typed for it: at a number read
// the key presses up to the end of a line, at a key read one key press (a paste is handed
// over whole, in one step); a read that takes what waits from an earlier step is none, and
// nor is the brief wait of a key read for the rest of an escape sequence.  Where the
// link's keys end inside a read, what they typed of it is a step too.  `steps`, when given,
// is {allowed, done(count, rest)}: the link's keys are typed for `allowed` steps, and for
// more as run.allow(n) allows them; done is told of each step, with the count so far and
// whether the link's keys are all typed.  Without it every step is allowed.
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
    constructor({ clock, keys, pressLength, show, wrote, read, ended, steps = null }) {
      Object.assign(this, { pressLength, wrote, read, ended });
      this.allowed = steps ? steps.allowed : Infinity;
      this.stepped = steps ? steps.done : () => {};
      this.steps = 0; // the steps taken
      this.pressedForRead = false; // a key press has been typed for the read that waits
      this.over = false;
      this.status = null;
      this.untyped = keys.slice();
      this.presses = []; // what each key press or paste sent, in the order typed
      this.pastedPresses = []; // whether each of them was handed over at once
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

    // Whether the run waits for a key press: a read waits, and nothing is there for it (serve
    // gives a read what there is at once).  A key read that waits briefly for the rest of an
    // escape sequence is not waiting for a key press yet.
    get waiting() {
      return this.request !== null && (this.request.read === 'line' || this.request.waitMs < 0);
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
      else this.press(bytes, atOnce);
      this.serve();
    }

    // A key press, or a paste, reaches the terminal.
    press(bytes, atOnce) {
      this.presses.push(bytes);
      this.pastedPresses.push(atOnce);
      this.pressedForRead = true;
      this.tty.receive(bytes);
    }

    // The next key press of the text still to be typed, or the next paste whole, typed.
    typeNext() {
      const first = this.untyped[0];
      const length = first.atOnce ? first.bytes.length : this.pressLength(first.bytes);
      if (length === first.bytes.length) this.untyped.shift();
      else this.untyped[0] = { bytes: first.bytes.subarray(length), atOnce: false };
      this.press(first.bytes.subarray(0, length), first.atOnce);
    }

    // More steps of the link's keys allowed.
    allow(n) {
      this.allowed += n;
      this.serve();
    }

    // The link's keys not yet typed are dropped: what is typed from now on comes next.
    dropKeys() {
      this.untyped = [];
    }

    step() {
      this.pressedForRead = false;
      this.steps++;
      this.allowed--;
      this.stepped(this.steps, this.untyped.length === 0);
    }

    // Gives the waiting read what the terminal has for it; else types the next given key,
    // except while a key read waits briefly for the rest of an escape sequence.
    serve() {
      let typed = false;
      while (this.request && !this.over) {
        const q = this.request;
        const got = q.read === 'line' ? this.tty.takeLine(q.capacity) : this.tty.takeByte();
        if (got !== null && got !== -1) {
          this.read(q.read === 'line' ? got : Uint8Array.of(got));
          this.answer(got);
          return;
        }
        if (this.untyped.length === 0 || (q.read === 'byte' && q.waitMs >= 0)) break;
        if (this.allowed <= 0) break;
        this.typeNext();
        typed = true;
      }
      // The link's keys ended inside this read.
      if (typed && this.untyped.length === 0 && this.request && !this.over) this.step();
    }

    answer(value) {
      this.request = null;
      if (this.timer !== null) {
        clearTimeout(this.timer);
        this.timer = null;
      }
      this.worker.postMessage({ answer: value });
      if (this.pressedForRead && value !== -1) this.step();
    }

    // Ends the run, its worker with it, whatever it is doing.
    end(status) {
      if (this.over) return;
      this.over = true;
      this.status = status;
      this.request = null;
      if (this.timer !== null) clearTimeout(this.timer);
      this.worker.terminate();
      this.ended(status);
    }
  }

  NeuroRun.prepare = workerScript;
  global.NeuroRun = NeuroRun;
})(window);
