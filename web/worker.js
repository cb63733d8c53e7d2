// SPDX-License-Identifier: MIT
// The program's side of a run: a Web Worker that runs the program's module, so that the
// page's own thread only draws, whatever the program computes.  This file defines the
// function neuroWorker alone; run.js starts each worker from its text and the text of the
// program's module (neuroModule, the module as make_site.py wraps it), as a blob: address,
// which a page opened from disk may start as one from a server may.
//
// The worker and the page speak in small messages:
//
//   page to worker  {start: {seconds, fixed, startMs}}   the clock: fixed, or counting on
//                                                       from `seconds` at Date.now() = startMs
//                   {answer: value}                     a line (bytes) or a byte (-1: none yet)
//   worker to page  {write: bytes}                      output of both streams, in order
//                   {raw: true | false}                 the key mode on or off
//                   {read: 'line', capacity}            a number read waits for a line
//                   {read: 'byte', waitMs}              a key read waits for a byte (waitMs
//                                                       >= 0: at most so long)
//                   {exit: status}                      the run has ended
//                   {abort: true}                       the module failed
//
// Output is held a little and sent in pieces, so that a program that prints many short
// lines sends some dozens of messages a second, not one a line: whenever a read waits, the
// key mode changes or the run ends, every 16 ms of writing, and at 4 KB, a piece that the
// page takes in a few milliseconds also on a slow machine.
function neuroWorker(neuroModule) {
  'use strict';

  const SEND_EVERY_MS = 16;
  const SEND_AT_BYTES = 4096;

  let held = [];
  let heldLength = 0;
  let sentAt = 0;
  let waiting = null; // what the read that waits is given back
  let clock = null;

  function send() {
    sentAt = performance.now();
    if (heldLength === 0) return;
    const bytes = new Uint8Array(heldLength);
    let at = 0;
    for (const part of held) {
      bytes.set(part, at);
      at += part.length;
    }
    held = [];
    heldLength = 0;
    postMessage({ write: bytes }, [bytes.buffer]);
  }

  function wait(message, done) {
    send();
    waiting = done;
    postMessage(message);
  }

  const terminal = {
    isTerminal: () => true,
    write(fd, bytes) {
      held.push(bytes);
      heldLength += bytes.length;
      if (heldLength >= SEND_AT_BYTES || performance.now() - sentAt >= SEND_EVERY_MS) send();
    },
    readLine: (capacity, done) => wait({ read: 'line', capacity }, done),
    readByte: (waitMs, done) => wait({ read: 'byte', waitMs }, done),
    setRaw(on) {
      send();
      postMessage({ raw: on });
    },
    // The clock as the programs take it: whole seconds modulo 2^32, as a signed value.
    clock: () =>
      clock.fixed
        ? clock.seconds
        : Math.floor(clock.seconds + (Date.now() - clock.startMs) / 1000) | 0,
  };

  self.onmessage = (e) => {
    const m = e.data;
    if (m.start) {
      clock = m.start;
      sentAt = performance.now();
      neuroModule()({
        terminal,
        onExit(status) {
          send();
          postMessage({ exit: status });
        },
        onAbort() {
          send();
          postMessage({ abort: true });
        },
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
      });
    } else if ('answer' in m) {
      const done = waiting;
      waiting = null;
      if (done) done(m.answer);
    }
  };
}
