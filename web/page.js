// SPDX-License-Identifier: MIT
// A program's page: the program (NeuroProgram, from PROGRAM.js) runs in an xterm.js
// terminal through the line discipline of terminal.js.
//
// The page's address sets a run up (link.js reads it): ?clock=N fixes the clock at N
// seconds, &input=TEXT types TEXT as if typed, one key press each time the program waits
// for one, split into key presses by the program's own key decoder.  The address follows
// the run: it holds the clock the run started from and everything typed so far, so that a
// reload, Back, or the address passed on replays the run; "Link to this run" is the same.
//
// Below the terminal, on a touch screen or when asked, a row of the keys that a phone's
// keyboard lacks; the terminal keeps its 80 columns, its font fitted to the width there is.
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

  // The row of keys below the terminal: a label, what a screen reader calls it, and the
  // bytes the terminal sends for it (a cursor key as the terminal's cursor mode has it).
  const SCREEN_KEYS = [
    ['Esc', 'Escape', () => '\x1b'],
    ['Ctrl-C', 'Control C', () => '\x03'],
    ['←', 'Left', (cursor) => cursor + 'D'],
    ['↑', 'Up', (cursor) => cursor + 'A'],
    ['↓', 'Down', (cursor) => cursor + 'B'],
    ['→', 'Right', (cursor) => cursor + 'C'],
    ['Tab', 'Tab', () => '\t'],
    ['Enter', 'Enter', () => '\r'],
  ];

  const LARGEST_FONT = 15; // pixels, where the screen is wide enough

  function start(program) {
    const address = NeuroLink.read(location.search);
    let given = null; // what the link types, once the first run's module has read it

    const term = new Terminal({
      cols: 80,
      rows: 25,
      scrollback: 40000,
      convertEol: false,
      fontFamily: 'monospace',
      fontSize: LARGEST_FONT,
      // A link written to the screen (OSC 8) is never opened.
      linkHandler: { activate() {}, allowNonHttpProtocols: false },
    });
    term.open(document.getElementById('terminal'));
    // Nor is one kept: the screen shows the text alone.
    term.parser.registerOscHandler(8, () => true);
    // Shift+Tab, and Tab once the run has ended, move the focus on instead of typing.
    term.attachCustomKeyEventHandler(
      (e) => !(e.key === 'Tab' && (e.shiftKey || (run !== null && run.over))),
    );

    const statusLine = document.getElementById('status');
    const clockLine = document.getElementById('clock');
    const notice = document.getElementById('notice');
    const link = document.getElementById('link');
    const again = document.getElementById('again');
    const stop = document.getElementById('stop');

    let run = null; // the run on the page now

    // A note above the terminal about the link the page was opened with.
    function say(text) {
      notice.textContent = notice.hidden ? text : notice.textContent + ' ' + text;
      notice.hidden = false;
    }
    if (address.tooLong)
      say(
        'The input in this link is too long to replay (more than ' +
          NeuroLink.LONGEST +
          ' characters in the address): nothing of it was typed.',
      );
    if (address.clockText !== null && address.clock === null)
      say(
        "The clock in this link is not a whole number of seconds: the run takes the page's clock.",
      );

    function newRun() {
      if (run) {
        run.over = true;
        if (run.pictures) run.pictures.destroy();
      }
      term.reset();
      // The clock counts on from the second the run starts at, so that a program that
      // reads it at once reads the clock shown (and kept in the run's link).
      const startMs = Date.now();
      const fixed = address.clock;
      const clock = fixed !== null ? fixed : wrap32(Math.floor(startMs / 1000));
      const r = {
        over: false,
        status: null,
        clock,
        typed: given ? given.text : '',
        presses: [],
        // Text still to be typed, in chunks: the link's, then what is typed before it is
        // all gone; each is split into key presses as they are typed.
        untyped: given && given.bytes.length ? [given.bytes] : [],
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
      clockLine.textContent =
        'Clock: ' +
        clock +
        (fixed === null
          ? ''
          : String(clock) === address.clockText.trim()
            ? ' (fixed)'
            : " (fixed: the link's clock as a whole number modulo 2^32, as the programs take it)");
      statusLine.textContent = 'Running';
      again.hidden = true;
      stop.hidden = false;
      if (given) updateLink(r); // the first run's, once its module has read the link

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
        clock: () => (fixed !== null ? fixed : wrap32(clock + (Date.now() - startMs) / 1000)),
      };
      // What the module is given becomes the module: its functions are there once the
      // run has begun.
      r.module = {
        terminal,
        onExit: (status) => end(r, status),
        onAbort: () => end(r, null),
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        // The link is read with the program's key decoder once, before the first run.
        onRuntimeInitialized: () => {
          if (given) return;
          given = address.input(r.module);
          r.typed = given.text;
          if (given.bytes.length) r.untyped = [given.bytes];
          if (given.left)
            say(
              given.left +
                ' character' +
                (given.left > 1 ? 's' : '') +
                ' of the input in this link ' +
                (given.left > 1 ? 'are' : 'is') +
                ' not what a key types (control characters of the C1 set, NUL, escape ' +
                "sequences that are not a key's, malformed %-escapes): left out, the rest typed.",
            );
          updateLink(r);
        },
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
      const length = NeuroLink.pressLength(text, r.module);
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
      stop.hidden = true;
      again.hidden = false;
    }

    // ---- The run's link, and the address that follows it -----------------------------
    let lastReplace = 0;
    let replaceTimer = null;

    function updateLink(r) {
      const query = NeuroLink.write(r.clock, r.typed);
      if (query === null) {
        link.removeAttribute('href');
        link.textContent =
          'No link to this run: its input has grown past ' +
          NeuroLink.LONGEST +
          ' characters, too long for a link';
        return;
      }
      const url = new URL(location.href);
      url.search = query;
      link.href = url.href;
      link.textContent = 'Link to this run';
      // A link too long to replay stays in the address until something is typed.
      if (address.tooLong && !r.typed) return;
      // The browsers take a few changes of the address a second, no more.
      clearTimeout(replaceTimer);
      const wait = Math.max(0, lastReplace + 250 - Date.now());
      replaceTimer = setTimeout(() => {
        lastReplace = Date.now();
        try {
          history.replaceState(null, '', url.href);
        } catch (e) {
          /* a page from disk that may not change its address */
        }
      }, wait);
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

    // ---- The keys below the terminal, and Stop ---------------------------------------
    const keyRow = document.getElementById('keys');
    for (const [label, name, bytes] of SCREEN_KEYS) {
      const key = document.createElement('button');
      key.type = 'button';
      key.textContent = label;
      key.setAttribute('aria-label', name);
      // A tap leaves the focus (and a phone's keyboard) with the terminal.
      key.addEventListener('mousedown', (e) => e.preventDefault());
      key.addEventListener('click', () =>
        term.input(bytes(term.modes.applicationCursorKeysMode ? '\x1bO' : '\x1b['), true),
      );
      keyRow.appendChild(key);
    }
    const keysWanted = document.getElementById('show-keys');
    const touch = matchMedia('(any-pointer: coarse)');
    keysWanted.checked = touch.matches;
    const showKeys = () => {
      keyRow.hidden = !keysWanted.checked;
    };
    keysWanted.addEventListener('change', showKeys);
    showKeys();

    // Stop ends a waiting run as an interrupt ends it (Ctrl-C at a number read).
    stop.addEventListener('click', () => {
      if (run && !run.over) end(run, 130);
    });

    // ---- 80 columns in the width there is ----------------------------------------------
    const room = document.querySelector('.run');
    const box = document.getElementById('terminal');
    function fitFont() {
      const width = room.clientWidth - (box.offsetWidth - term.element.offsetWidth);
      for (let tries = 0; tries < 8; tries++) {
        const now = term.element.getBoundingClientRect().width;
        const size = term.options.fontSize;
        let next = Math.min(LARGEST_FONT, Math.floor(((size * width) / now) * 4) / 4);
        if (now > width && next >= size) next = size - 0.25;
        if (next === size || next < 1) break;
        term.options.fontSize = next;
      }
    }
    new ResizeObserver(fitFont).observe(room);
    fitFont();
    // The first column stays in sight when the terminal takes the focus.
    term.textarea.addEventListener('focus', () => {
      document.querySelector('.screen').scrollLeft = 0;
    });
    term.focus();

    // ---- The other controls ----------------------------------------------------------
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
      // The run's link, or null when it has grown too long for one.
      link: () => link.href || null,
      // The values the pictures read from the run, or null on a page without them.
      pictureData: () => (run && run.pictures ? run.pictures.data() : null),
    };

    newRun();
  }

  // A clock as the programs take it: modulo 2^32, as a signed 32-bit value.
  function wrap32(seconds) {
    return Math.floor(seconds) | 0;
  }

  start(document.body.dataset.program);
})();
