// SPDX-License-Identifier: MIT
// tlunit: the threshold unit's decision line on the unit square, and its table's outputs.
(function (pictures) {
  'use strict';

  const { num, val } = pictures;

  // data: {w1, w2, T, rows: [[x1, x2, out], ...], fault, status}; w1, w2, T as the picture prints them.
  function tlunit(ui) {
    const fig = ui.figure('Threshold unit: the inputs with w1·x1 + w2·x2 ≥ T', 'square');
    const d = { w1: null, w2: null, T: null, rows: [] };
    let table = false;
    return {
      line(s) {
        let m;
        if ((m = /^ {7}\\ (\S+)$/.exec(s))) d.w1 = num(m[1]);
        else if ((m = /^ {7}\/ (\S+)$/.exec(s))) d.w2 = num(m[1]);
        else if ((m = /\(out\) (\S+) -->$/.exec(s))) d.T = num(m[1]);
        else if (/X1\s+X2\s+output/.test(s)) table = true;
        else if (table && (m = /^ +(-?\d+) +(-?\d+) +(-?\d+)$/.exec(s)))
          d.rows.push([+m[1], +m[2], +m[3]]);
      },
      draw() {
        const square = pictures.square;
        const notes = [];
        const known = d.w1 !== null && d.w2 !== null && d.T !== null;
        const lines = known ? [{ a: val(d.w1), b: val(d.w2), c: val(d.T) }] : [];
        const points = square.corners.map(([x, y]) => {
          const row = d.rows.find((r) => r[0] === x && r[1] === y);
          return { x, y, mark: row ? row[2] : null };
        });
        square.draw(
          fig.art,
          'Unit square with the decision line of the threshold unit',
          lines,
          points,
        );
        if (known) {
          notes.push(square.trouble(['w1', 'w2', 'T'], [d.w1, d.w2, d.T]));
          for (const p of points) {
            if (p.mark === null || !lines[0] || notes[0]) continue;
            const side = lines[0].a * p.x + lines[0].b * p.y >= lines[0].c ? 1 : 0;
            if (side !== p.mark)
              notes.push(
                `(${p.x}, ${p.y}): the table gives ${p.mark}; with the three printed decimals the point lies on the other side or on the line.`,
              );
          }
          notes.unshift('Shaded: the side where the output is 1. Filled: 1 in the table, open: 0.');
        } else notes.push('The line is drawn when the unit has been printed.');
        ui.note(
          fig,
          notes.concat(
            ui.ending(d.rows.length < 4 ? `${4 - d.rows.length} of the four rows are missing` : ''),
          ),
        );
      },
      data: () => d,
    };
  }

  pictures.kinds.tlunit = tlunit;
})(window.NeuroPictures);
