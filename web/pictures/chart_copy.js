// SPDX-License-Identifier: MIT
// A chart as an SVG element of its own (for standalone.js), drawn anew from its uPlot
// instance as uPlot drew it, in CSS pixels of the chart's root (the canvas, then the
// legend): the grid lines, ticks and tick labels of each axis at its splits, the axis
// labels, each series as its line (broken where a value is missing, unless it spans the
// gaps), its fill and its points where uPlot shows them, and the legend's markers and
// labels.  What it reads of uPlot beyond its documented interface (an axis's _splits,
// _values, _pos and _lpos, where uPlot drew them) is that of the version in the lockfile.
//
//   NeuroPictures.chartCopy(u)   the SVG element, of the size of u.root
(function (pictures) {
  'use strict';

  const { el, label } = pictures;

  // An option of uPlot's for the axis or series i: its value, or what its function gives.
  const option = (f, u, i) => (typeof f === 'function' ? f(u, i) : f);

  function chartCopy(u) {
    const root = u.root.getBoundingClientRect();
    const where = (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.left - root.left, y: r.top - root.top, width: r.width, height: r.height };
    };
    const area = where(u.over); // the plotting area
    const canvas = where(u.ctx.canvas);
    const svg = el('svg', { viewBox: `0 0 ${root.width} ${root.height}` });
    const caption = u.root.closest('figure').querySelector('figcaption');
    el('title', {}, svg).textContent = caption.textContent;
    svg.appendChild(pictures.ground(root.width, root.height));
    const clip = pictures.uniqueId('np-chart-clip-');
    el('rect', area, el('clipPath', { id: clip }, svg));
    u.axes.forEach((axis, i) => axis.show && axis._show && drawAxis(svg, u, axis, i, area, canvas));
    const series = el('g', { 'clip-path': `url(#${clip})` }, svg);
    u.series.forEach((s, i) => i > 0 && s.show && drawSeries(series, u, s, i, area));
    for (const row of u.root.querySelectorAll('.u-legend .u-series')) drawLegend(svg, row, where);
    return svg;
  }

  // An axis: its grid lines and ticks at its splits, their labels, and its label.
  function drawAxis(svg, u, axis, i, area, canvas) {
    const across = axis.side % 2 === 0; // a horizontal axis, at the top or the bottom
    const at = (v) => u.valToPos(v, axis.scale) + (across ? area.x : area.y);
    const pos = (across ? canvas.y : canvas.x) + axis._pos; // the axis line
    const out = axis.side === 0 || axis.side === 3 ? -1 : 1; // away from the plotting area
    const tick = axis.ticks.show ? axis.ticks.size : 0;
    const font = fontOf(axis.font[0]);
    const size = font['font-size'];
    const ink = option(axis.stroke, u, i);
    const line = (p, from, to, cls, stroke, width) =>
      el(
        'line',
        across
          ? { x1: p, x2: p, y1: from, y2: to, class: cls, stroke, 'stroke-width': width }
          : { y1: p, y2: p, x1: from, x2: to, class: cls, stroke, 'stroke-width': width },
        svg,
      );
    const values = axis._values || [];
    (axis._splits || []).forEach((v, k) => {
      const p = at(v);
      if (axis.grid.show) {
        const [from, to] = across ? [area.y, area.y + area.height] : [area.x, area.x + area.width];
        line(p, from, to, 'np-grid', option(axis.grid.stroke, u, i), axis.grid.width);
      }
      if (tick)
        line(
          p,
          pos,
          pos + out * tick,
          'np-tick',
          option(axis.ticks.stroke, u, i),
          axis.ticks.width,
        );
      if (values[k] === null || values[k] === undefined) return;
      const off = pos + out * (tick + axis.gap);
      const attrs = { ...font, fill: ink, class: 'np-tick-label' };
      if (across)
        label(svg, p, off + (out > 0 ? size * 0.8 : -size * 0.2), String(values[k]), {
          ...attrs,
          'text-anchor': 'middle',
        });
      else
        label(svg, off, p + size * 0.35, String(values[k]), {
          ...attrs,
          'text-anchor': out < 0 ? 'end' : 'start',
        });
    });
    if (axis.label) {
      const attrs = { ...fontOf(axis.labelFont[0]), fill: ink, 'text-anchor': 'middle' };
      attrs.class = 'np-axis-label';
      const big = attrs['font-size'];
      const lpos = (across ? canvas.y : canvas.x) + axis._lpos + out * axis.labelGap;
      if (across)
        label(svg, area.x + area.width / 2, lpos + (out > 0 ? big * 0.8 : 0), axis.label, attrs);
      else {
        // Turned a quarter, the foot of its letters at lpos.
        const mid = area.y + area.height / 2;
        const x = lpos + (axis.side === 3 ? -0.2 : 0.2) * big;
        const angle = axis.side === 3 ? -90 : 90;
        label(svg, x, mid, axis.label, { ...attrs, transform: `rotate(${angle} ${x} ${mid})` });
      }
    }
  }

  // A series: its line through the values that are there, the fill below it, its points.
  function drawSeries(g, u, s, i, area) {
    const xs = u.data[0],
      ys = u.data[i];
    const [i0, i1] = u.series[0].idxs || [0, xs.length - 1];
    const x = (k) => +(area.x + u.valToPos(xs[k], 'x')).toFixed(2);
    const y = (v) => +(area.y + u.valToPos(v, s.scale)).toFixed(2);
    const runs = [[]];
    for (let k = i0; k <= i1; k++) {
      if (ys[k] === null || ys[k] === undefined) {
        if (!s.spanGaps && runs[runs.length - 1].length) runs.push([]);
      } else runs[runs.length - 1].push(k);
    }
    const stroke = s.stroke(u, i),
      fill = s.fill(u, i);
    const base = Math.min(Math.max(y(s.fillTo(u, i, s.min, s.max)), area.y), area.y + area.height);
    for (const run of runs.filter((r) => r.length)) {
      const d = run.map((k, n) => (n ? 'L' : 'M') + x(k) + ' ' + y(ys[k])).join('');
      const below = `${d}L${x(run[run.length - 1])} ${base}L${x(run[0])} ${base}Z`;
      if (fill) el('path', { d: below, ...paint('fill', fill), class: 'np-fill' }, g);
      if (stroke && s.width > 0) {
        const attrs = { d, fill: 'none', stroke, 'stroke-width': s.width, class: 'np-series' };
        if (s.dash && s.dash.length) attrs['stroke-dasharray'] = s.dash.join(' ');
        el('path', attrs, g);
      }
    }
    const p = s.points;
    if (!p.show(u, i, i0, i1, null)) return;
    const size = option(p.size, u, i),
      width = option(p.width, u, i);
    for (const run of runs)
      for (const k of run)
        el(
          'circle',
          {
            cx: x(k),
            cy: y(ys[k]),
            r: (size - width) / 2,
            fill: option(p.fill, u, i) || '#fff',
            stroke: option(p.stroke, u, i),
            'stroke-width': width,
            class: 'np-point',
          },
          g,
        );
  }

  // A row of the legend: its marker, where it has one, and its label.
  function drawLegend(svg, row, where) {
    const marker = row.querySelector('.u-marker');
    const style = marker && getComputedStyle(marker);
    if (style && style.borderStyle !== 'none') {
      const m = where(marker);
      const line = parseFloat(style.borderTopWidth);
      const box = { x: m.x + line / 2, y: m.y + line / 2, width: m.width - line };
      box.height = m.height - line;
      const fill = paint('fill', style.backgroundColor);
      el('rect', { ...box, ...fill, stroke: style.borderTopColor, 'stroke-width': line }, svg);
    }
    const text = row.querySelector('.u-label');
    const look = getComputedStyle(text);
    const t = where(text);
    label(svg, t.x, t.y + t.height * 0.75, text.textContent, {
      'font-family': look.fontFamily,
      'font-size': parseFloat(look.fontSize),
      'font-weight': look.fontWeight,
      fill: look.color,
      class: 'np-legend',
    });
  }

  // A colour as the attributes of a fill or a stroke: rgba() as the colour and its
  // opacity apart, which drawing programs read more often than rgba().
  function paint(name, c) {
    const m = /^rgba\(([^,]+),([^,]+),([^,]+),([^)]+)\)$/.exec(String(c).replace(/\s/g, ''));
    return m
      ? { [name]: `rgb(${m[1]},${m[2]},${m[3]})`, [name + '-opacity']: m[4] }
      : { [name]: c };
  }

  // A canvas font ("bold 12px system-ui, sans-serif") as the attributes of a text.
  function fontOf(font) {
    const m = /^(?:(bold|\d+) )?(\d+(?:\.\d+)?)px (.*)$/.exec(font) || [];
    const attrs = { 'font-family': m[3] || 'sans-serif', 'font-size': +(m[2] || 12) };
    if (m[1]) attrs['font-weight'] = m[1];
    return attrs;
  }

  pictures.chartCopy = chartCopy;
})(window.NeuroPictures);
