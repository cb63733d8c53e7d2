// SPDX-License-Identifier: MIT
// A program's page: the program runs in a worker (run.js) behind an xterm.js terminal
// (screen.js) with the controls around it (controls.js) and its pictures beside it.
//
// The page's address sets a run up (link.js reads it): ?clock=N fixes the clock at N
// seconds, &input=TEXT types TEXT as if typed, one key press each time the program waits
// for one, split into key presses by the program's own key decoder, and &paste= hands the
// pasted parts over at once.  The address follows the run: it holds the clock the run
// started from and everything typed so far, so that a reload, Back, or the address passed
// on replays the run; "Link to this run" is the same.  Past the bound of a link's input the
// address holds the clock alone, and the link says why.
//
// The address may also ask for the page in a frame of a course page (embed=1, embed.js) or
// the run step by step (present=1, present.js), which it then keeps as it follows the run.
// Around the run: its pictures saved for slides (slides.js), and a text set against the
// screen (compare.js).
//
// The key decoder and the number reader (the link's key presses, the costs that the
// pictures read) are those of a second instance of the module on the page, made once with
// noInitialRun: it runs no program, and answers at once, while the run's own module may be
// computing in its worker.
(function () {
  'use strict';

  const program = document.body.dataset.program;
  const address = NeuroLink.read(location.search);
  const byId = (id) => document.getElementById(id);
  const TERMINAL_PIECE = 256; // bytes
  const notice = byId('notice');
  const link = byId('link');
  // What the address asks of the page, which it keeps.
  const modes = (address.embed ? '&embed=1' : '') + (address.present ? '&present=1' : '');
  const framed = address.embed ? NeuroEmbed.embedded() : null;
  if (address.present) NeuroPresent.prepare();

  let run = null; // the run on the page now
  let started = null; // when it started, in the page's time (performance.now())
  let record = null; // what it has shown and been typed: see newRun
  let rules = null; // the page's instance of the module
  let given = null; // what the link types: {bytes, text, left, pastes}
  let present = null; // the steps, in present mode
  // The clock of every run, when it is fixed: the link's, or in present mode the second the
  // presentation began at when the link has none.
  let fixedClock = address.clock;

  const term = NeuroScreen.create(
    byId('terminal'),
    program,
    () => run !== null && run.over,
    address.present ? NeuroPresent.SCREEN : {},
  );
  const offered = NeuroEmbed.offer(program, term);
  const comparing = NeuroCompare.create(term, () => (record ? record.text.text() : ''));
  // The pictures of the next run, made ahead for the first one, as the page loads, so
  // that they are laid out and their charts made before the run begins.  They read what
  // was typed with the page's instance of the module, there once the run begins.
  const numberReader = { readReal: (bytes, at) => rules.readReal(bytes, at) };
  const makePictures = () => {
    const box = byId('pictures');
    box.replaceChildren();
    if (!window.NeuroPictures) return null;
    const pictures = NeuroPictures.create(program, box, numberReader);
    NeuroSlides.attach(box, () => program + '-clock-' + record.clock);
    return pictures;
  };
  let nextPictures = makePictures();
  const controls = NeuroControls.create(term, {
    stop: () => run && run.end(130), // as an interrupt ends it (Ctrl-C at a number read)
    again: () => restart(0),
    text: () => (record ? record.text.text() : ''),
    bytes: () => joinBytes(record ? record.shown : []),
    name: () => program + '-' + record.clock,
  });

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
    say("The clock in this link is not a whole number of seconds: the run takes the page's clock.");

  function readLink() {
    given = address.input(rules);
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
  }

  // The link's bytes as the parts a run types: the pasted parts whole, the rest key by key.
  function linkKeys() {
    const keys = [];
    let at = 0;
    for (const [from, to] of given.pastes) {
      if (from > at) keys.push({ bytes: given.bytes.subarray(at, from), atOnce: false });
      keys.push({ bytes: given.bytes.subarray(from, to), atOnce: true });
      at = to;
    }
    if (at < given.bytes.length) keys.push({ bytes: given.bytes.subarray(at), atOnce: false });
    return keys;
  }

  // The link's input as typed so far on this run, in place of what the link typed: in present
  // mode, where what is typed takes the place of the rest of the link.
  function typedHere() {
    const parts = run.presses;
    const bytes = joinBytes(parts);
    const pastes = [];
    let at = 0;
    parts.forEach((p, k) => {
      if (run.pastedPresses[k]) pastes.push([at, at + p.length]);
      at += p.length;
    });
    given = { bytes, text: new TextDecoder().decode(bytes), left: 0, pastes };
    typedOf();
  }

  // For the run's link: everything typed, the link's text first, and its pasted parts.
  function typedOf() {
    record.typed = given.text;
    record.typedLength = NeuroLink.length(given.text);
    record.pastes = given.pastes.map(([from, to]) => {
      const start = characters(0, from);
      return [start, start + characters(from, to)];
    });
  }

  // The characters of the link's bytes from..to.
  const characters = (from, to) =>
    NeuroLink.length(new TextDecoder().decode(given.bytes.subarray(from, to)));

  // The second of the page's time `ms` (Date.now()), as the programs take the clock.
  const wholeSeconds = (ms) => Math.floor(ms / 1000) | 0;

  // What a run of the link starting at `startMs` (Date.now()) takes: its clock, which counts
  // on from the second the run starts at unless it is fixed, so that a program that reads it
  // at once reads the clock shown (and kept in the run's link), and the link's keys.
  function runInputs(startMs) {
    const fixed = fixedClock !== null;
    return {
      clock: { seconds: fixed ? fixedClock : wholeSeconds(startMs), fixed, startMs },
      keys: linkKeys(),
      pressLength: (bytes) => NeuroLink.pressLength(bytes, rules),
    };
  }

  // A new run of the link: in present mode typing `steps` steps of it, the clock fixed at
  // the presentation's.
  function restart(steps) {
    if (present && record.typedHere) typedHere();
    newRun(steps);
  }

  function newRun(steps = 0) {
    if (run) run.end(130);
    if (record && record.pictures) record.pictures.destroy();
    started = performance.now();
    if (record) term.reset(); // the first run has a new terminal
    const inputs = runInputs(Date.now());
    const clock = inputs.clock.seconds;
    record = {
      clock,
      shown: [], // the bytes the terminal showed
      text: new ScreenText(),
      pictures: nextPictures || makePictures(),
    };
    typedOf();
    nextPictures = null;
    const r = record;
    run = new NeuroRun({
      ...inputs,
      steps: present && { allowed: steps, done: (count, rest) => present.stepped(count, rest) },
      show(bytes) {
        r.shown.push(bytes);
        r.text.feed(bytes);
        comparing.changed();
        // In small pieces: the terminal parses what it is given a piece at a time, and
        // between pieces lets the page draw when its time is up.
        for (let at = 0; at < bytes.length; at += TERMINAL_PIECE)
          term.write(bytes.subarray(at, at + TERMINAL_PIECE));
      },
      wrote: (bytes) => r.pictures && r.pictures.output(byteText(bytes)),
      read: (bytes) => r.pictures && r.pictures.input(byteText(bytes)),
      ended: (status) => end(r, status),
    });
    comparing.changed();
    byId('clock').textContent =
      'Clock: ' +
      clock +
      (address.clock === null
        ? ''
        : String(clock) === address.clockText.trim()
          ? ' (fixed)'
          : " (fixed: the link's clock as a whole number modulo 2^32, as the programs take it)");
    byId('status').textContent = 'Running';
    controls.running(true);
    updateLink(r);
  }

  function end(r, status) {
    if (r.pictures) r.pictures.end(status);
    byId('status').textContent =
      status === null ? 'The run was stopped by an error of the page' : 'Exit status ' + status;
    controls.running(false);
  }

  // What the keyboard types: a key press, or a paste (more than one key press at once),
  // which a replay of the link hands over at once too.
  term.onData((data) => {
    if (!run || run.over || data === '') return;
    if (present && !record.typedHere) {
      run.dropKeys();
      typedHere();
      present.typed();
    }
    const bytes = new TextEncoder().encode(data);
    const pasted = NeuroLink.pressLength(bytes, rules) < bytes.length;
    const length = NeuroLink.length(data);
    if (pasted) record.pastes.push([record.typedLength, record.typedLength + length]);
    record.typed += data;
    record.typedLength += length;
    record.typedHere = true;
    updateLink(record);
    run.type(bytes, pasted);
  });

  // ---- The run's link, and the address that follows it -----------------------------
  let lastReplace = 0;
  let replaceTimer = null;

  function updateLink(r) {
    const query = NeuroLink.write(r.clock, r.typed, r.pastes);
    const url = new URL(location.href);
    url.search = query === null ? NeuroLink.write(r.clock, '') : query;
    const plain = query === null ? null : url.href;
    for (const part of [framed, offered, present]) if (part) part.link(plain);
    const presenting = byId('present');
    if (plain) presenting.href = plain + '&present=1';
    else presenting.removeAttribute('href');
    url.search += modes;
    if (query !== null) {
      link.href = plain;
      link.textContent = 'Link to this run';
    } else {
      link.removeAttribute('href');
      link.textContent =
        'No link to this run: its input has grown past ' +
        NeuroLink.LONGEST +
        ' characters, too long for a link';
    }
    // A link that opened the page stays in the address until something is typed: one too
    // long to replay, and one that replays but would be written longer than the bound.
    if ((address.tooLong || query === null) && !r.typedHere) return;
    if (query === null && !r.pastBound) {
      r.pastBound = true;
      say(
        "This run's input has grown past " +
          NeuroLink.LONGEST +
          ' characters, too long for a link: the address now holds the program and its ' +
          'clock alone, and a reload starts the run afresh.',
      );
    }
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

  // ---- The print: the whole text of the run, the pictures, and the link as text ------
  function fillPrint() {
    byId('print-text').textContent = record ? record.text.text() : '';
    byId('print-link').textContent = link.href
      ? 'This run: ' + link.href
      : 'This run: ' + link.textContent + '.';
  }
  addEventListener('beforeprint', fillPrint);
  matchMedia('print').addEventListener('change', (e) => e.matches && fillPrint());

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
      return record ? record.clock : null;
    },
    // When the run started, in the page's time.
    get started() {
      return started;
    },
    transcript: () => byteText(joinBytes(record ? record.shown : [])),
    // What each key press sent, the link's and those typed, in the order they reached
    // the terminal, as one byte a character.
    presses: () => (run ? run.presses.map(byteText) : []),
    // The run's link, or null when it has grown too long for one.
    link: () => link.href || null,
    // In present mode the steps the screen shows and the link's steps (null until counted).
    get present() {
      return present && present.state;
    },
    // The values the pictures read from the run, or null on a page without them.
    pictureData: () => (record && record.pictures ? record.pictures.data() : null),
    // Text pasted as the browser pastes the clipboard (for a driver whose browser gives a
    // script's paste event no text).
    paste: (text) => term.paste(text),
    // The same into Compare's box.
    pasteToCompare: (text) => comparing.paste(text),
  };

  term.focus();
  NeuroRun.prepare();
  // The page's instance of the module, in a task of its own after the page's first one.
  setTimeout(() =>
    neuroModule()({ noInitialRun: true, print: console.log, printErr: console.error }).then((m) => {
      rules = m;
      readLink();
      if (address.present) {
        const startMs = Date.now();
        if (fixedClock === null) fixedClock = wholeSeconds(startMs);
        present = NeuroPresent.create({
          restart,
          allow: (n) => run.allow(n),
          replay: runInputs(startMs),
        });
        present.focus();
      }
      newRun();
    }),
  );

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
})();
