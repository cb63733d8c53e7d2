// SPDX-License-Identifier: MIT
// ptrain: the perceptron's decision line on the unit square after each change of the
// weights, its earlier positions faint.
(function (pictures) {
  'use strict';

  const { num, val } = pictures;

  // data: {responses: [r0, r1, r2, r3] (the correct responses as typed, null where not read),
  //        initial: [w1, w2, w0] | null,
  //        steps: [[x1, x2, response, correct, [w1, w2, w0] | null], ...] (null: no change),
  //        final: [w1, w2, w0] | null, fault, status}
  function ptrain(ui) {
    const square = pictures.square;
    const fig = ui.figure(
      'Perceptron: the decision line w1·x1 + w2·x2 + w0 = 0 after each change',
      'line',
    );
    const d = { responses: [null, null, null, null], initial: null, steps: [], final: null };
    const weights = []; // every position of the line, oldest first
    let typed = '';
    return {
      line(s) {
        let m;
        if (
          (m = /test inputs (\d) (\d), response (-?\d+), correct response {2}(-?\d+)\./.exec(s))
        ) {
          const x1 = +m[1],
            x2 = +m[2],
            r = +m[4];
          d.responses[x1 * 2 + x2] = r;
          d.steps.push([x1, x2, +m[3], r, null]);
        } else if ((m = /^New weights (\S+) (\S+) (\S+) $/.exec(s)) && d.steps.length) {
          const w = [num(m[1]), num(m[2]), num(m[3])];
          d.steps[d.steps.length - 1][4] = w;
          weights.push(w);
        } else if ((m = /The initial weights are (\S+) (\S+) (\S+)$/.exec(s))) {
          d.initial = [num(m[1]), num(m[2]), num(m[3])];
          weights.push(d.initial);
        } else if ((m = /The final weights are w1=(\S+) w2=(\S+) w0=(\S+) $/.exec(s))) {
          d.final = [num(m[1]), num(m[2]), num(m[3])];
        }
      },
      input(t) {
        typed += t;
      },
      draw() {
        // Until a pattern has been met, its mark is the integer typed for it, if it reads as one.
        const words = typed.split(/\s+/).filter(Boolean);
        if (!/\s$/.test(typed)) words.pop(); // the last word may still be typed on
        const marks = d.responses.map((r, k) =>
          r !== null ? r : /^[+-]?\d+$/.test(words[k] || '') ? Number(words[k]) : null,
        );
        const last = d.steps[d.steps.length - 1];
        const points = square.corners.map(([x, y], k) => ({
          x,
          y,
          mark: marks[k],
          ring: !!last && last[0] === x && last[1] === y,
        }));
        const lines = weights.map((w) => ({ a: val(w[0]), b: val(w[1]), c: -val(w[2]) }));
        square.draw(fig.art, 'Unit square with the perceptron decision line', lines, points);
        const notes = [];
        const w = weights[weights.length - 1];
        if (w) notes.push(square.trouble(['w1', 'w2', 'w0'], w));
        notes.unshift(
          'Shaded: the side where the response is 1; faint: earlier lines; filled: correct response 1.',
        );
        if (last) {
          const moved = last[4] ? 'the weights moved to ' + last[4].join(', ') : 'no change';
          notes.push(
            `Pattern ${last[0]} ${last[1]}: response ${last[2]}, correct ${last[3]}; ${moved}. ${weights.length - 1} changes so far.`,
          );
        }
        if (d.final)
          notes.push(`Trained: w1 = ${d.final[0]}, w2 = ${d.final[1]}, w0 = ${d.final[2]}.`);
        else if (ui.ended() && !ui.ending('').length)
          notes.push('Ended by Esc before a pass without a change.');
        ui.note(fig, notes.concat(ui.ending('')));
      },
      data: () => d,
    };
  }

  pictures.kinds.ptrain = ptrain;
})(window.NeuroPictures);
