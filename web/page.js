// A program's page: the program (NeuroProgram, from PROGRAM.js) runs in an xterm.js
// terminal through the line discipline of terminal.js.
//
// The URL sets up a run: ?clock=N fixes the clock at N seconds, &input=TEXT types TEXT as
// if typed, one key press each time the program waits for one, split into key presses by
// the program's own key decoder (the module's keyPressLength).  The run's link holds the
// clock it started from and everything typed so far, so that opening it replays the run.
(function () {
  'use strict';

  const encoder = new TextEncoder();

  // Bytes as a string of one character each, as the pictures and the tests take them.
  function byteText(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
  }

  // Chunks of bytes as one.
  function joinBytes(parts) {
    const all = new Uint8Array(parts.reduce((n, b) => n + b.length, 0));
    let at = 0;
    for (const b of parts) {
      all.set(b, at);
      at += b.length;
    }
    return all;
  }

  function start(program) {
    const params = new URLSearchParams(location.search);
    const fixedClock = params.has('clock') ? Math.trunc(Number(params.get('clock'))) || 0 : null;
    const givenInput = params.get('input') || '';

    const term = new Terminal({
      cols: 80,
      rows: 25,
      scrollback: 40000,
      convertEol: false,
      fontFamily: 'monospace',
      fontSize: 15,
    });
    term.open(document.getElementById('terminal'));
    // Shift+Tab, and Tab once the run has ended, move the focus on instead of typing.
    term.attachCustomKeyEventHandler(
      (e) => !(e.key === 'Tab' && (e.shiftKey || (run !== null && run.over))),
    );
    term.focus();

    const statusLine = document.getElementById('status');
    const clockLine = document.getElementById('clock');
    const link = document.getElementById('link');
    const again = document.getElementById('again');

    let run = null; // the run on the page now

    function newRun() {
      if (run) run.over = true;
      term.reset();
      // The clock counts on from the second the run starts at, so that a program that
      // reads it at once reads the clock shown (and kept in the run's link).
      const startMs = Date.now();
      const clock = fixedClock !== null ? fixedClock : Math.floor(startMs / 1000);
      const r = {
        over: false,
        status: null,
        clock,
        typed: givenInput,
        presses: [],
        // Text still to be typed, in chunks: the link's, then what is typed before it is
        // all gone; each is split into key presses as they are typed.
        untyped: givenInput ? [encoder.encode(givenInput)] : [],
        shown: [],
        unshown: [],
        unshownLength: 0,
        request: null,
        timer: null,
        waiting: false,
        pictures: null,
        module: null,
      };
      run = r;
      clockLine.textContent = 'Clock: ' + clock + (fixedClock !== null ? ' (fixed)' : '');
      statusLine.textContent = 'Running';
      again.hidden = true;
      updateLink(r);

      // The screen takes output in pieces as the program writes them, handed on when it
      // waits or ends, or when enough has gathered.
      const tty = new LineDiscipline(
        (bytes) => {
          r.shown.push(bytes);
          r.unshown.push(bytes);
          r.unshownLength += bytes.length;
          if (r.unshownLength > 65536) showOutput(r);
        },
        (signal) => end(r, 128 + signal),
      );
      r.tty = tty;

      const terminal = {
        isTerminal: (fd) => true,
        write(fd, bytes) {
          if (r.over) return;
          if (r.pictures) r.pictures.output(byteText(bytes));
          tty.output(bytes);
        },
        readLine(capacity, done) {
          r.request = { line: true, capacity, done };
          serve(r);
        },
        readByte(waitMs, done) {
          r.request = { line: false, waitMs, done };
          if (waitMs >= 0) {
            r.timer = setTimeout(() => {
              r.timer = null;
              if (r.over || !r.request) return;
              r.request = null;
              r.waiting = false;
              done(-1);
            }, waitMs);
          }
          serve(r);
        },
        setRaw: (on) => tty.setRaw(on),
        clock: () =>
          fixedClock !== null ? fixedClock : clock + Math.floor((Date.now() - startMs) / 1000),
      };
      // What the module is given becomes the module: its functions are there once the
      // run has begun.
      r.module = {
        terminal,
        onExit: (status) => end(r, status),
        onAbort: () => end(r, null),
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
      };
      const pictures = document.getElementById('pictures');
      pictures.replaceChildren();
      if (window.NeuroPictures)
        r.pictures = window.NeuroPictures.create(program, pictures, r.module);
      NeuroProgram(r.module);
    }

    function showOutput(r) {
      if (r.unshown.length === 0) return;
      const all = joinBytes(r.unshown);
      r.unshown = [];
      r.unshownLength = 0;
      term.write(all);
    }

    // A key press reaches the terminal.
    function type(r, bytes) {
      r.presses.push(bytes);
      r.tty.receive(bytes);
    }

    // The next key press of the text still to be typed.
    function nextKey(r) {
      const text = r.untyped[0];
      const length = r.module.keyPressLength(text);
      if (length === text.length) r.untyped.shift();
      else r.untyped[0] = text.subarray(length);
      return text.subarray(0, length);
    }

    // Gives the waiting read what the terminal has for it; else types the next given key,
    // except while a key read waits briefly for the rest of an escape sequence.
    function serve(r) {
      while (r.request && !r.over) {
        const q = r.request;
        const got = q.line ? r.tty.takeLine(q.capacity) : r.tty.takeByte();
        if (got !== null && got !== -1) {
          r.request = null;
          r.waiting = false;
          if (r.timer !== null) {
            clearTimeout(r.timer);
            r.timer = null;
          }
          if (r.pictures) r.pictures.input(q.line ? byteText(got) : String.fromCharCode(got));
          q.done(got);
          return;
        }
        if (r.untyped.length === 0 || (!q.line && q.waitMs >= 0)) break;
        type(r, nextKey(r));
      }
      if (r.request && !r.over) {
        showOutput(r);
        // A key read that waits briefly for the rest of an escape sequence is not waiting
        // for a key press yet.
        r.waiting = r.request.line || r.request.waitMs < 0;
      }
    }

    function end(r, status) {
      if (r.over) return;
      r.over = true;
      r.status = status;
      r.waiting = false;
      if (r.timer !== null) clearTimeout(r.timer);
      showOutput(r);
      if (r.pictures) r.pictures.end(status);
      statusLine.textContent =
        status === null ? 'The run was stopped by an error of the page' : 'Exit status ' + status;
      again.hidden = false;
    }

    function updateLink(r) {
      const url = new URL(location.href);
      url.search = '?clock=' + r.clock + (r.typed ? '&input=' + encodeURIComponent(r.typed) : '');
      link.href = url.href;
    }

    term.onData((data) => {
      const r = run;
      if (!r || r.over) return;
      r.typed += data;
      updateLink(r);
      if (r.untyped.length > 0) r.untyped.push(encoder.encode(data));
      else type(r, encoder.encode(data));
      serve(r);
      showOutput(r);
    });

    function transcript() {
      return joinBytes(run ? run.shown : []);
    }

    again.addEventListener('click', () => {
      newRun();
      term.focus();
    });
    document.getElementById('copy').addEventListener('click', () => {
      const text = new TextDecoder().decode(transcript());
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).catch(() => copyByHand(text));
      } else {
        copyByHand(text);
      }
    });
    document.getElementById('download').addEventListener('click', () => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([transcript()], { type: 'text/plain' }));
      a.download = program + '-' + run.clock + '.txt';
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    });
    const reader = document.getElementById('reader');
    reader.addEventListener('change', () => {
      term.options.screenReaderMode = reader.checked;
    });

    function copyByHand(text) {
      const area = document.createElement('textarea');
      area.value = text;
      document.body.appendChild(area);
      area.select();
      document.execCommand('copy');
      area.remove();
      term.focus();
    }

    // What the tests and the benchmark look at.
    window.neuroPage = {
      get waiting() {
        return run !== null && run.waiting;
      },
      get over() {
        return run !== null && run.over;
      },
      get status() {
        return run ? run.status : null;
      },
      get clock() {
        return run ? run.clock : null;
      },
      transcript: () => byteText(transcript()),
      // What each key press sent, the link's and those typed, in the order they reached
      // the terminal, as one byte a character.
      presses: () => (run ? run.presses.map(byteText) : []),
      link: () => link.href,
      // The values the pictures read from the run, or null on a page without them.
      pictureData: () => (run && run.pictures ? run.pictures.data() : null),
    };

    newRun();
  }

  window.NeuroPage = { start };
})();
