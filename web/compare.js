// SPDX-License-Identifier: MIT
// Compare: a text the user pastes (a page of the book, another program's output, a
// transcript saved before) set against the run's text as the screen shows it, line by line.
// The text stays in its box on the page: it is not sent, stored or put in the address.
//
// The rule, written once here and in the README:
// - Both are split into lines at their line feeds; a line feed at the very end ends the last
//   line.  Unless "exact" is ticked, the carriage return of a CRLF line end and the blanks
//   (spaces and tabs) at the end of a line are no part of it.
// - The text may be a part of the run, from any line on.  It is set against the screen from
//   the screen's line where it fits best: of the screen's first line and every line that
//   puts a line of the text beside the same line of the screen (or one line off), the one
//   from which the fewest lines differ (below); of equals, the first.
// - From there a line of the text and a line of the screen are set against each other in
//   turn.  Where they differ, and the text's line is the screen's next line, the screen's line
//   is missing from the text; where the text's next line is the screen's line, the text's line
//   is one the screen lacks; else the two lines differ, first at the first character where
//   they part.  Each of these is one line that differs.  A line of the text past the screen's
//   last is one the screen lacks; the screen's lines past the text's last are not compared.
//
// Line and column numbers are the text's, from 1.  The panel on the page, and the marks on
// the terminal, are compare_panel.js.
(function (global) {
  'use strict';

  // The lines of a text under the rule.
  function linesOf(text, exact) {
    const lines = text.split('\n');
    if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop();
    return exact ? lines : lines.map((l) => l.replace(/\r$/, '').replace(/[ \t]+$/, ''));
  }

  // The starts where the text may fit: the screen's first line, and every line that puts a
  // line of the text beside the same line of the screen, or one line off; in order.
  function starts(text, screen) {
    const at = new Map(); // a line of the screen: where it is
    screen.forEach((line, j) => (at.has(line) ? at.get(line).push(j) : at.set(line, [j])));
    const found = new Set([0]);
    text.forEach((line, k) => {
      for (const j of at.get(line) || [])
        for (const s of [j - k - 1, j - k, j - k + 1]) if (s > 0 && s < screen.length) found.add(s);
    });
    return [...found].sort((a, b) => a - b);
  }

  // The lines that differ with the text set against the screen from `start`, or null once
  // there are `most` of them.
  function against(text, screen, start, most) {
    const differences = [];
    let k = 0,
      j = start;
    while (k < text.length && differences.length < most) {
      if (j < screen.length && text[k] === screen[j]) {
        k++;
        j++;
      } else if (j + 1 < screen.length && text[k] === screen[j + 1]) {
        differences.push({ kind: 'missing', line: k, screen: j++ });
      } else if (j >= screen.length || (k + 1 < text.length && text[k + 1] === screen[j])) {
        differences.push({ kind: 'extra', line: k++, screen: null });
      } else {
        const a = [...text[k]],
          b = [...screen[j]];
        let c = 0;
        while (c < a.length && a[c] === b[c]) c++;
        differences.push({ kind: 'differ', line: k++, screen: j++, column: c, a: a[c], b: b[c] });
      }
    }
    return differences.length < most ? differences : null;
  }

  // The comparison: {start, lines, differences: [{kind, line, screen, column, a, b}]}, the
  // lines and the column from 0; kind is 'differ' (a and b the two characters where the
  // lines part, undefined at a line's end), 'missing' (a line of the screen) or 'extra'.
  function compare(pasted, shown, exact) {
    const text = linesOf(pasted, exact),
      screen = linesOf(shown, exact);
    let best = null;
    for (const start of starts(text, screen)) {
      const differences = against(text, screen, start, best ? best.differences.length : Infinity);
      if (differences) best = { start, differences };
    }
    return { start: best.start, lines: text.length, differences: best.differences };
  }

  // A character as the summary names it.
  function named(ch) {
    if (ch === undefined) return 'the end of the line';
    if (ch === ' ') return 'a blank';
    if (ch === '\t') return 'a tab';
    if (ch === '\r') return 'a carriage return';
    const code = ch.codePointAt(0);
    if (code < 0x20 || (code >= 0x7f && code < 0xa0))
      return 'U+' + code.toString(16).toUpperCase().padStart(4, '0');
    return ch;
  }

  function described(d) {
    if (d.kind === 'extra') return `line ${d.line + 1}: a line of the text that the screen lacks`;
    if (d.kind === 'missing') return `line ${d.line + 1}: a line of the screen that the text lacks`;
    return (
      `line ${d.line + 1}, column ${d.column + 1}: ` +
      `${named(d.a)} in the text, ${named(d.b)} on the screen`
    );
  }

  // The summary of a comparison, as "2 lines differ; first at line 14, column 23: 4 in the
  // text, 5 on the screen".
  function summary(c) {
    if (c.lines === 0) return 'Nothing to compare: the text is empty.';
    const n = c.differences.length;
    const found =
      n === 0
        ? `the same: ${c.lines === 1 ? 'its one line' : 'all ' + c.lines + ' lines'}.`
        : `${n === 1 ? '1 line differs' : n + ' lines differ'}; first at ` +
          described(c.differences[0]) +
          '.';
    if (c.start > 0) return `Set against the screen from its line ${c.start + 1}: ` + found;
    return found[0].toUpperCase() + found.slice(1);
  }

  global.NeuroCompare = { compare, summary, described };
  if (typeof module === 'object' && module.exports) module.exports = global.NeuroCompare;
})(typeof window !== 'undefined' ? window : globalThis);
