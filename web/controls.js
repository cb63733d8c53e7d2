// SPDX-License-Identifier: MIT
// The controls around the terminal: the row of keys that a phone's keyboard lacks, Stop
// and Run again, Copy, Download and "Download the bytes", and the switches of the key row
// and of the terminal's screen-reader mode (remembered for the site).
//
//   const controls = NeuroControls.create(term, {stop, again, text, bytes, name});
//
// stop() and again() end the run and start a new one; text() is the run's text as the
// screen shows it, bytes() the bytes the terminal showed, name() the downloads' name.
// controls.running(on) shows Stop while a run goes on and Run again once it has ended.
(function (global) {
  'use strict';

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
  const READER_KEY = 'neuro-screen-reader';

  const byId = (id) => document.getElementById(id);

  function create(term, { stop, again, text, bytes, name }) {
    keyRow(term);
    readerMode(term);
    const stopButton = byId('stop');
    const againButton = byId('again');
    stopButton.addEventListener('click', () => {
      stop();
      againButton.focus();
    });
    againButton.addEventListener('click', () => {
      again();
      term.focus();
    });
    byId('copy').addEventListener('click', () => copy(text(), term));
    byId('download').addEventListener('click', () =>
      download(new TextEncoder().encode(text()), name() + '.txt'),
    );
    byId('download-bytes').addEventListener('click', () =>
      download(bytes(), name() + '-bytes.txt'),
    );
    return {
      running(on) {
        stopButton.hidden = !on;
        againButton.hidden = on;
      },
    };
  }

  function keyRow(term) {
    const row = byId('keys');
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
      row.appendChild(key);
    }
    const wanted = byId('show-keys');
    wanted.checked = matchMedia('(any-pointer: coarse)').matches;
    const show = () => {
      row.hidden = !wanted.checked;
    };
    wanted.addEventListener('change', show);
    show();
  }

  // The screen-reader mode, as chosen last on any page of the site.
  function readerMode(term) {
    const reader = byId('reader');
    try {
      reader.checked = localStorage.getItem(READER_KEY) === '1';
    } catch (e) {
      /* no storage: not remembered */
    }
    const apply = () => {
      term.options.screenReaderMode = reader.checked;
    };
    reader.addEventListener('change', () => {
      apply();
      try {
        localStorage.setItem(READER_KEY, reader.checked ? '1' : '');
      } catch (e) {
        /* no storage */
      }
    });
    apply();
  }

  // Copies the text to the clipboard, and gives the focus back to `back` after a copy by hand.
  function copy(text, back) {
    const byHand = () => {
      const area = document.createElement('textarea');
      area.value = text;
      document.body.appendChild(area);
      area.select();
      document.execCommand('copy');
      area.remove();
      back.focus();
    };
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(text).catch(byHand);
    else byHand();
  }

  // Saves bytes (or a Blob) as a file of the name, from an address of the page's own making.
  function download(bytes, name) {
    const a = document.createElement('a');
    const blob = bytes instanceof Blob ? bytes : new Blob([bytes], { type: 'text/plain' });
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  }

  global.NeuroControls = { create, copy, download };
})(window);
