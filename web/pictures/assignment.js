// SPDX-License-Identifier: MIT
// annealnet, stepnet, gradenet: the 4 × 4 network of the assignment, each cell's cost and
// its unit's state as the steps print them, then the final assignment.
(function (pictures) {
  'use strict';

  const { num, val, finite, el, label, svgRoot, ints } = pictures;

  // data: {costs: [[c11..c14], ..., [c41..c44]] (as typed and read with the "%f" rule; null
  //        where no read stored a value), steps: [[i, j, old, act, new], ...],
  //        final: [[4 × 0/1], ...] | null, total: number | null (the printed total; null in
  //        gradenet, which prints none), fault, status}
  function assignment(graded) {
    return function (ui) {
      const fig = ui.figure('The 4 × 4 network: each cell’s cost and its unit’s state', 'grid');
      const d = { costs: null, steps: [], final: null, total: null };
      const state = [0, 1, 2, 3].map(() => [null, null, null, null]);
      let typed = '',
        report = false,
        finalRows = [];
      return {
        line(s) {
          let m;
          if (
            (m = /old x(\d)(\d) =\s*(\S+)\s+Activization =\s*(\S+)\s+new x\d\d =\s*(\S+) $/.exec(s))
          ) {
            const step = [+m[1], +m[2], num(m[3]), num(m[4]), num(m[5])];
            d.steps.push(step);
            if (step[0] >= 1 && step[0] <= 4 && step[1] >= 1 && step[1] <= 4)
              state[step[0] - 1][step[1] - 1] = step[4];
          } else if (/The final assignments are:/.test(s)) report = true;
          else if (report && finalRows.length < 4 && (m = ints(s, 4))) {
            finalRows.push(m);
            if (finalRows.length === 4) d.final = finalRows;
          } else if ((m = /The total cost is\s*(\S+?)\s*$/.exec(s))) d.total = num(m[1]);
        },
        input(t) {
          typed += t;
          d.costs = readCosts(ui.module, typed);
        },
        draw() {
          const last = d.steps[d.steps.length - 1];
          drawGrid(fig, d, state, last, graded);
          const notes = [];
          if (d.costs && d.costs.some((r) => r.some((c) => c === null)))
            notes.push('"—": a cost that no read stored.');
          if (!d.final && state.some((r) => r.includes(null)))
            notes.push('"?": a unit whose state has not been printed yet.');
          if (d.final) {
            const t = d.total !== null ? d.total : sumCosts(d);
            notes.push(
              isAssignment(d.final)
                ? 'The final states form an assignment.'
                : 'The final states do not form an assignment.',
            );
            if (t !== null)
              notes.push(
                `Total cost ${finite(t) ? t.toFixed(4) : t}${d.total === null ? ' (the typed costs of the cells reported 1)' : ''}.`,
              );
          } else if (last) {
            notes.push(
              `Step ${d.steps.length} of 250: unit x${last[0]}${last[1]}, activation ${last[3]}, new state ${last[4]}.`,
            );
          }
          ui.note(fig, notes.concat(ui.ending(d.final ? '' : 'no final report')));
        },
        data: () => d,
      };
    };
  }

  // The 16 costs as the program's 16 "%f" reads store them from what was typed, read by the
  // module's own reader: null where a read stored nothing. A read that takes the text to its
  // end may still be typed on, so the costs stop before it.
  function readCosts(module, text) {
    const bytes = Uint8Array.from(text, (c) => c.charCodeAt(0));
    const costs = [0, 1, 2, 3].map(() => [null, null, null, null]);
    for (let k = 0, at = 0; k < 16; k++) {
      const read = module.readReal(bytes, at);
      at += read.taken;
      if (at === bytes.length) break;
      if (read.value !== null) costs[k >> 2][k & 3] = stored(read);
    }
    return costs;
  }

  // A stored cost as the pictures keep a number: a Number when finite, else the word.
  function stored(read) {
    if (finite(read.value)) return read.value;
    return (read.negative ? '-' : '+') + (Number.isNaN(read.value) ? 'NAN' : 'INF');
  }

  function isAssignment(x) {
    for (let k = 0; k < 4; k++) {
      let row = 0,
        col = 0;
      for (let l = 0; l < 4; l++) {
        row += x[k][l] === 1;
        col += x[l][k] === 1;
      }
      if (row !== 1 || col !== 1 || x[k].some((v) => v !== 0 && v !== 1)) return false;
    }
    return true;
  }

  function sumCosts(d) {
    if (!d.costs) return null;
    let sum = 0;
    for (let i = 0; i < 4; i++)
      for (let j = 0; j < 4; j++) {
        if (d.final[i][j] !== 1) continue;
        const c = val(d.costs[i][j]);
        if (d.costs[i][j] === null) return null;
        sum += c;
      }
    return Number.isFinite(sum) ? +sum.toFixed(4) : null;
  }

  function drawGrid(fig, d, state, last, graded) {
    const cell = 64,
      m = 30,
      size = m + 4 * cell + 8;
    const s = svgRoot(fig.art, size, size, 'Grid of the sixteen units with their costs and states');
    for (let j = 0; j < 4; j++)
      label(s, m + j * cell + cell / 2, 20, 'job ' + (j + 1), {
        class: 'np-axis',
        'text-anchor': 'middle',
      });
    for (let i = 0; i < 4; i++)
      label(s, 4, m + i * cell + cell / 2 + 4, 'w' + (i + 1), { class: 'np-axis' });
    for (let i = 0; i < 4; i++)
      for (let j = 0; j < 4; j++) {
        const x = m + j * cell,
          y = m + i * cell;
        const v = d.final ? d.final[i][j] : state[i][j];
        const shade = v === null ? 0 : Math.max(0, Math.min(1, val(v))) || 0;
        el(
          'rect',
          {
            x,
            y,
            width: cell - 2,
            height: cell - 2,
            class: v === null ? 'np-cell np-cell-unknown' : 'np-cell',
            'fill-opacity': (0.08 + 0.82 * shade).toFixed(3),
          },
          s,
        );
        const cost = d.costs ? d.costs[i][j] : null;
        const dark = shade > 0.55;
        label(s, x + 4, y + 14, cost === null ? '—' : String(cost), {
          class: 'np-cost' + (dark ? ' np-on-dark' : ''),
        });
        const shown = v === null ? '?' : graded && !d.final && finite(v) ? v.toFixed(2) : String(v);
        label(s, x + cell / 2 - 1, y + 40, shown, {
          class: 'np-state' + (dark ? ' np-on-dark' : ''),
          'text-anchor': 'middle',
        });
        if (!d.final && last && last[0] === i + 1 && last[1] === j + 1) {
          el('rect', { x: x - 1, y: y - 1, width: cell, height: cell, class: 'np-chosen' }, s);
          label(
            s,
            x + cell / 2 - 1,
            y + cell - 8,
            'act ' + (finite(last[3]) ? last[3].toFixed(2) : last[3]),
            { class: 'np-act' + (dark ? ' np-on-dark' : ''), 'text-anchor': 'middle' },
          );
        }
      }
  }

  pictures.kinds.annealnet = assignment(false);
  pictures.kinds.stepnet = assignment(false);
  pictures.kinds.gradenet = assignment(true);
})(window.NeuroPictures);
