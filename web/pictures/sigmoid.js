// sigmoid: the curve of the logistic function through the 21 rows it prints.
(function (pictures) {
  'use strict';

  const { EXP_OVERFLOW, num, val, finite } = pictures;

  // data: {rows: [[x, out], ...], fault, status}
  function sigmoid(ui) {
    const fig = ui.figure('The logistic function of k·x, from the printed rows');
    const d = { rows: [] };
    let plot = null,
      overflows = 0,
      drawn = -1;
    return {
      line(s) {
        const m = /IN=\s*(\S+) OUT=\s*(\S+) \|/.exec(s);
        if (m) d.rows.push([num(m[1]), num(m[2])]);
      },
      message(s) {
        if (s === EXP_OVERFLOW) overflows++;
      },
      draw() {
        if (!plot)
          plot = ui.chart(fig, {
            series: [
              { label: 'x' },
              { label: 'OUT', stroke: '#1f6feb', width: 2, points: { size: 6 } },
            ],
            scales: { x: { time: false, range: [-5, 5] }, y: { range: [0, 1] } },
            axes: [{ label: 'x' }, { label: 'OUT' }],
          });
        if (drawn !== d.rows.length) {
          drawn = d.rows.length;
          plot.setData([
            d.rows.map((r) => val(r[0])),
            d.rows.map((r) => (finite(r[1]) ? r[1] : null)),
          ]);
        }
        const notes = [];
        if (overflows)
          notes.push(
            `${overflows} row${overflows > 1 ? 's' : ''} came after "${EXP_OVERFLOW}": the output there is 0 as printed.`,
          );
        if (d.rows.some((r) => !finite(r[1])))
          notes.push('Outputs that are not finite are left out.');
        ui.note(
          fig,
          notes.concat(
            ui.ending(d.rows.length < 21 ? `${21 - d.rows.length} of the 21 rows are missing` : ''),
          ),
        );
      },
      data: () => d,
    };
  }

  pictures.kinds.sigmoid = sigmoid;
})(window.NeuroPictures);
