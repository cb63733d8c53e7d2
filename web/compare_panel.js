// SPDX-License-Identifier: MIT
// Compare's panel on the page: "Compare" shows a box for the text, which is set against the
// run's screen (compare.js) as it is pasted or typed there, as "exact" is ticked, and as the
// screen changes; the summary and the lines that differ are listed under it (at most MARKED
// of them) and marked on the terminal, each line over its rows and its first differing
// character brighter, a line the text lacks in another colour.  The text stays in the box:
// nothing of it is sent, stored or put in the address.
//
//   const panel = NeuroCompare.create(term, shown);
//
// shown() is the run's text as the screen shows it; panel.paste(text) pastes into the box
// (for a browser whose script's paste event has no text), panel.changed() tells of a change
// of the screen.
(function (global) {
  'use strict';

  const MARKED = 100;
  const COLUMNS = 80;
  const byId = (id) => document.getElementById(id);

  function create(term, shown) {
    const button = byId('compare');
    const panel = byId('compare-panel');
    const box = byId('compare-text');
    const exact = byId('compare-exact');
    const said = byId('compare-summary');
    const list = byId('compare-list');
    let marks = [];
    let timer = null;
    let raw = null; // the text as last pasted, its line ends as they came
    const text = () => (raw !== null ? raw : box.value);

    function run(scroll) {
      clearTimeout(timer);
      timer = null;
      for (const m of marks.splice(0)) m.dispose();
      list.replaceChildren();
      if (panel.hidden || text() === '') {
        said.textContent = '';
        return;
      }
      const screen = shown();
      screenLines = screen.split('\n').length;
      const c = NeuroCompare.compare(text(), screen, exact.checked);
      said.textContent = NeuroCompare.summary(c);
      for (const d of c.differences.slice(0, MARKED)) {
        const item = document.createElement('li');
        item.textContent = NeuroCompare.described(d);
        list.appendChild(item);
        if (d.screen !== null) mark(d);
      }
      const first = c.differences.find((d) => d.screen !== null);
      if (scroll && first) term.scrollToLine(Math.max(0, rowOf(first.screen) - 2));
    }

    // The buffer's row where the screen's line j begins, the lines counted from its end,
    // since the terminal keeps its last rows when its history is full; screenLines is the
    // count of the screen's lines in the comparison made last.
    let rows = null,
      screenLines = 0;
    function rowOf(j) {
      if (rows === null) {
        const buffer = term.buffer.active;
        rows = [];
        for (let y = 0; y <= buffer.baseY + buffer.cursorY; y++)
          if (!buffer.getLine(y).isWrapped) rows.push(y);
      }
      return rows[j - (screenLines - rows.length)];
    }

    // A line that differs marked over its rows, its first differing character brighter: a
    // decoration of the terminal, an element of the style sheet's class over the cells.
    function mark(d) {
      const row = rowOf(d.screen);
      if (row === undefined) return;
      const buffer = term.buffer.active;
      let height = 1;
      while (buffer.getLine(row + height) && buffer.getLine(row + height).isWrapped) height++;
      const decorate = (y, options, name) => {
        const marker = term.registerMarker(y - buffer.baseY - buffer.cursorY);
        const decoration = term.registerDecoration({ marker, layer: 'top', ...options });
        if (decoration) decoration.onRender((e) => e.classList.add(name));
        marks.push(marker, decoration);
      };
      const kind = d.kind === 'missing' ? 'compare-missing' : 'compare-line';
      decorate(row, { width: COLUMNS, height }, kind);
      if (d.kind === 'differ') {
        const y = row + Math.min(height - 1, Math.floor(d.column / COLUMNS));
        decorate(y, { x: Math.min(d.column % COLUMNS, COLUMNS - 1), width: 1 }, 'compare-cell');
      }
      marks = marks.filter(Boolean);
    }

    // A paste is taken as the clipboard holds it, since the box itself shows every line end
    // as a line feed: its carriage returns count where "exact" is ticked.  A browser that
    // gives its paste event no text pastes into the box, which is then read.
    function paste(clip) {
      const from = box.selectionStart;
      raw = box.value.slice(0, from) + clip + box.value.slice(box.selectionEnd);
      box.value = raw;
      box.selectionStart = box.selectionEnd = from + clip.replace(/\r\n?/g, '\n').length;
      run(true);
    }
    box.addEventListener('paste', (e) => {
      const clip = e.clipboardData && e.clipboardData.getData('text/plain');
      if (!clip) return;
      e.preventDefault();
      paste(clip);
    });
    box.addEventListener('input', () => {
      raw = null; // typed in the box: its text from now on
      run(true);
    });
    exact.addEventListener('change', () => run(true));
    button.addEventListener('click', () => {
      panel.hidden = !panel.hidden;
      button.setAttribute('aria-expanded', String(!panel.hidden));
      if (!panel.hidden) box.focus();
      run(true);
    });
    return {
      paste,
      // The screen has changed: compared again, a few times a second at most.
      changed() {
        rows = null;
        if (timer === null && !panel.hidden && text() !== '')
          timer = setTimeout(() => run(false), 300);
      },
    };
  }

  global.NeuroCompare.create = create;
})(window);
