// SPDX-License-Identifier: MIT
// sigmoid: the curve of the logistic function through the 21 rows it prints.
(function (pictures) {
  'use strict';

  const { num, val, finite } = pictures;

  // data: {rows: [[x, out], ...], fault, status}
  function sigmoid(ui) {
    const fig = ui.figure('The logistic function of k·x, from the printed rows', 'curve');
    const d = { rows: [] };
    const chart = ui.chart(fig, {
      series: [{ label: 'x' }, { label: 'OUT', stroke: '#1f6feb', width: 2, points: { size: 6 } }],
      scales: { x: { time: false, range: [-5, 5] }, y: { range: [0, 1] } },
      axes: [{ label: 'x' }, { label: 'OUT' }],
    });
    return {
      line(s) {
        const m = /IN=\s*(\S+) OUT=\s*(\S+) \|/.exec(s);
        if (m) d.rows.push([num(m[1]), num(m[2])]);
      },
      draw() {
        chart(d.rows.length, () => [
          d.rows.map((r) => val(r[0])),
          d.rows.map((r) => (finite(r[1]) ? r[1] : null)),
        ]);
        ui.noteRows(
          fig,
          [ui.afterOverflow(': the output there is 0 as printed.')],
          d.rows,
          1,
          'Outputs',
        );
      },
      data: () => d,
    };
  }

  pictures.kinds.sigmoid = sigmoid;
})(window.NeuroPictures);
