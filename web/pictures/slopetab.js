// SPDX-License-Identifier: MIT
// slopetab: the slope of the logistic function as the program estimates it beside its
// closed form, and their difference.
(function (pictures) {
  'use strict';

  const { num, val, finite } = pictures;

  // data: {h, rows: [[x, out, slope, closed], ...], fault, status}: slope is increase/h,
  // closed is OUT·(1 − OUT).
  function slopetab(ui) {
    const fig = ui.figure('Slope of the logistic function: estimated and closed form', 'slope');
    const d = { h: null, rows: [] };
    const chart = ui.chart(fig, {
      series: [
        { label: 'x' },
        { label: 'increase/h', stroke: '#d1242f', width: 2, points: { size: 5 } },
        {
          label: 'OUT·(1−OUT)',
          stroke: '#1f6feb',
          width: 2,
          dash: [6, 4],
          points: { size: 5 },
        },
        {
          label: 'difference',
          stroke: '#8250df',
          fill: 'rgba(130,80,223,0.18)',
          scale: 'd',
          width: 1,
          points: { show: false },
        },
      ],
      scales: { x: { time: false, range: [-5, 5] } },
      axes: [
        { label: 'x' },
        { label: 'slope' },
        { scale: 'd', side: 1, label: 'difference', grid: { show: false } },
      ],
    });
    return {
      line(s) {
        let m;
        if ((m = /the change in the input, is\s*(\S+)\.$/.exec(s))) d.h = num(m[1]);
        else if (
          (m = /IN=\s*(\S+) OUT=\s*(\S+)\s+increase\/h=\s*(\S+)\s+OUT\*\(1-OUT\)=\s*(\S+)$/.exec(s))
        )
          d.rows.push([num(m[1]), num(m[2]), num(m[3]), num(m[4])]);
      },
      draw() {
        chart(d.rows.length, () => {
          const f = (k) => d.rows.map((r) => (finite(r[k]) ? r[k] : null));
          const diff = d.rows.map((r) =>
            finite(r[2]) && finite(r[3]) ? +(r[2] - r[3]).toFixed(4) : null,
          );
          return [d.rows.map((r) => val(r[0])), f(2), f(3), diff];
        });
        const notes = d.rows.length
          ? ['Shaded: increase/h − OUT·(1−OUT), on the scale at the right.']
          : [];
        if (d.h !== null && !finite(d.h)) notes.push(`h is ${d.h}.`);
        notes.push(ui.afterOverflow('.'));
        ui.noteRows(fig, notes, d.rows, 2, 'Slopes');
      },
      data: () => d,
    };
  }

  pictures.kinds.slopetab = slopetab;
})(window.NeuroPictures);
