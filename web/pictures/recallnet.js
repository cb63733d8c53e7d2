// SPDX-License-Identifier: MIT
// recallnet: the three stored patterns, the test pattern and the state of the memory as it
// settles, one row of eight cells each.
(function (pictures) {
  'use strict';

  const { el, label, svgRoot, ints } = pictures;

  // data: {stored: [A, B, C] (each the eight elements as echoed), test: [8] | null,
  //        updates: [[s1, ..., s8, unit], ...] (the states shown after each update and the
  //        unit updated), final: [8] | null, equals: "A" | "B" | "C" | null, fault, status}
  function recallnet(ui) {
    const fig = ui.figure(
      'The memory: three stored patterns and the state as it settles',
      'memory',
    );
    const d = { stored: [], test: null, updates: [], final: null, equals: null };
    let echo = false,
      finalNext = false,
      unstable = false;
    const shown = (p) => p.map((e) => (2 * e - 1 > 0 ? 1 : 0));
    function settle(p) {
      d.final = p;
      const k = d.stored.findIndex((q) => shown(q).every((e, n) => e === p[n]));
      d.equals = k >= 0 ? 'ABC'[k] : null;
    }
    return {
      line(s) {
        let m;
        if (s === '---------------') echo = true;
        else if (echo) {
          echo = false;
          const p = ints(s, 8);
          if (p && d.stored.length < 3) d.stored.push(p);
          else if (p) d.test = p;
        } else if ((m = /^((?:-?\d+ ){8}) \.\.\.\. i=\s*(-?\d+)/.exec(s)))
          d.updates.push(ints(m[1], 8).concat(+m[2]));
        else if (s === 'The final pattern is') finalNext = true;
        else if (finalNext && (m = ints(s, 8))) {
          finalNext = false;
          settle(m);
        }
      },
      message() {
        unstable = true;
      },
      // The final pattern ends without a line end: read it as soon as all eight are there.
      partial(s) {
        const m = finalNext && /^(?:-?\d+ ){8}$/.test(s) ? ints(s, 8) : null;
        if (m) {
          finalNext = false;
          settle(m);
          return true;
        }
        return false;
      },
      draw() {
        const cell = 28,
          left = 70,
          top = 10,
          rowH = 38;
        const rows = d.stored.map((p, k) => ({ name: 'ABC'[k], cells: p, stored: true }));
        if (d.test) rows.push({ name: 'X (test)', cells: d.test });
        const last = d.updates[d.updates.length - 1];
        const current = d.final || (last ? last.slice(0, 8) : d.test ? shown(d.test) : null);
        if (current)
          rows.push({
            name: d.final ? 'final' : 'state',
            cells: current,
            now: true,
            unit: d.final ? 0 : last ? last[8] : 0,
          });
        const s = svgRoot(
          fig.art,
          left + 8 * cell + 70,
          top + Math.max(rows.length, 1) * rowH + 20,
          'Stored patterns and the current state',
        );
        rows.forEach((r, k) => {
          const y = top + k * rowH + (r.now ? 10 : 0);
          const match = r.stored && d.final && d.equals === r.name;
          label(s, 0, y + 19, r.name, { class: 'np-axis' });
          r.cells.forEach((e, n) => {
            const on = r.stored || r.name.startsWith('X') ? 2 * e - 1 > 0 : e === 1;
            el(
              'rect',
              {
                x: left + n * cell,
                y,
                width: cell - 3,
                height: cell - 3,
                class: on ? 'np-bit np-bit-on' : 'np-bit',
              },
              s,
            );
            if (e !== 0 && e !== 1)
              label(s, left + n * cell + 12, y + 17, String(e), {
                class: 'np-bit-label',
                'text-anchor': 'middle',
              });
            if (r.unit === n + 1)
              el(
                'rect',
                {
                  x: left + n * cell - 2,
                  y: y - 2,
                  width: cell + 1,
                  height: cell + 1,
                  class: 'np-chosen',
                },
                s,
              );
          });
          if (match) label(s, left + 8 * cell + 6, y + 19, '= final', { class: 'np-match' });
          if (r.now && d.final)
            label(s, left + 8 * cell + 6, y + 19, d.equals ? '= ' + d.equals : 'not stored', {
              class: 'np-match',
            });
        });
        const notes = [];
        if (last && !d.final) notes.push(`Update ${d.updates.length}: unit ${last[8]}.`);
        if (d.final)
          notes.push(
            `Settled after ${d.updates.length} update${d.updates.length === 1 ? '' : 's'}` +
              (d.equals ? `: the stored pattern ${d.equals}.` : ': a state that was not stored.'),
          );
        if (unstable)
          notes.push(`No stable state: the run stopped after ${d.updates.length} updates.`);
        ui.note(fig, notes.concat(ui.ending(d.final || unstable ? '' : 'no final pattern')));
      },
      data: () => d,
    };
  }

  pictures.kinds.recallnet = recallnet;
})(window.NeuroPictures);
