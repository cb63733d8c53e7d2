// SPDX-License-Identifier: MIT
// The unit square of two 0/1 inputs, which tlunit and ptrain draw their decision line on
// (and xornet its output map over): the side of the line where the output is 1 shaded,
// and the four inputs marked.
(function (pictures) {
  'use strict';

  const { val, uniqueId, el, label, svgRoot } = pictures;

  const SQ = { size: 240, lo: -0.25, hi: 1.25 };
  const px = (x) => ((x - SQ.lo) / (SQ.hi - SQ.lo)) * SQ.size;
  const py = (y) => SQ.size - px(y);

  // The side a·x1 + b·x2 >= c of the plane: its edge and a polygon covering it near the
  // square, or {all} when the whole picture is on one side, or null when it cannot be drawn.
  function halfPlane(a, b, c) {
    if (![a, b].every(Number.isFinite) || Number.isNaN(c)) return null;
    const n = Math.hypot(a, b);
    if (n === 0 || !Number.isFinite(n)) return n === 0 ? { all: 0 >= c } : null;
    const nx = a / n,
      ny = b / n,
      d = c / n;
    const centre = nx * 0.5 + ny * 0.5 - d;
    if (!Number.isFinite(d) || Math.abs(centre) > 3) return { all: centre >= 0 };
    const R = 4,
      ox = nx * d,
      oy = ny * d,
      tx = -ny,
      ty = nx;
    const p1 = [ox - R * tx, oy - R * ty],
      p2 = [ox + R * tx, oy + R * ty];
    return {
      line: [p1, p2],
      poly: [p1, p2, [p2[0] + R * nx, p2[1] + R * ny], [p1[0] + R * nx, p1[1] + R * ny]],
    };
  }

  // Draws the square with the current side shaded, earlier edges faint and the four points.
  // lines: [{a, b, c}] oldest first, the last one current; points: [{x, y, mark, ring}].
  function drawSquare(art, title, lines, points) {
    const s = svgRoot(art, SQ.size, SQ.size, title);
    const clip = uniqueId('np-clip-');
    el('rect', { x: 0, y: 0, width: SQ.size, height: SQ.size }, el('clipPath', { id: clip }, s));
    const g = el('g', { 'clip-path': `url(#${clip})` }, s);
    el(
      'rect',
      { x: px(0), y: py(1), width: px(1) - px(0), height: px(1) - px(0), class: 'np-square' },
      g,
    );
    const path = (pts) =>
      pts.map((p, i) => (i ? 'L' : 'M') + px(p[0]).toFixed(2) + ' ' + py(p[1]).toFixed(2)).join('');
    const current = lines.length
      ? halfPlane(lines[lines.length - 1].a, lines[lines.length - 1].b, lines[lines.length - 1].c)
      : null;
    if (current && current.all)
      el('rect', { x: 0, y: 0, width: SQ.size, height: SQ.size, class: 'np-side' }, g);
    if (current && current.poly) el('path', { d: path(current.poly) + 'Z', class: 'np-side' }, g);
    const earlier = lines.slice(Math.max(0, lines.length - 21), -1);
    earlier.forEach((l, k) => {
      const h = halfPlane(l.a, l.b, l.c);
      if (h && h.line)
        el(
          'path',
          {
            d: path(h.line),
            class: 'np-old-line',
            opacity: (0.15 + (0.45 * (k + 1)) / earlier.length).toFixed(2),
          },
          g,
        );
    });
    if (current && current.line) el('path', { d: path(current.line), class: 'np-line' }, g);
    el('rect', { x: 0.5, y: 0.5, width: SQ.size - 1, height: SQ.size - 1, class: 'np-frame' }, s);
    label(s, px(0.5), SQ.size - 4, 'x1', { class: 'np-axis', 'text-anchor': 'middle' });
    label(s, 6, py(0.5), 'x2', { class: 'np-axis' });
    for (const p of points) {
      const cx = px(p.x),
        cy = py(p.y);
      if (p.ring) el('circle', { cx, cy, r: 15, class: 'np-ring' }, s);
      if (p.mark === 1) el('circle', { cx, cy, r: 8, class: 'np-one' }, s);
      else if (p.mark === 0) el('circle', { cx, cy, r: 8, class: 'np-zero' }, s);
      else el('rect', { x: cx - 7, y: cy - 7, width: 14, height: 14, class: 'np-other' }, s);
      const txt = p.mark === null || p.mark === undefined ? '?' : String(p.mark);
      label(s, cx + (p.x ? 11 : -11), cy + (p.y ? -11 : 20), txt, {
        class: 'np-point-label',
        'text-anchor': p.x ? 'start' : 'end',
      });
    }
    return current;
  }

  // The four inputs, (x1, x2), in the order of the programs' tables.
  const corners = [
    [0, 0],
    [0, 1],
    [1, 0],
    [1, 1],
  ];

  // Why a line a·x1 + b·x2 >= c cannot be drawn, in words, or ''.
  function lineTrouble(names, values) {
    const bad = names.filter((n, k) => !Number.isFinite(val(values[k])));
    if (!bad.length) return '';
    return (
      'No decision line: ' + bad.map((n) => `${n} is ${values[names.indexOf(n)]}`).join(', ') + '.'
    );
  }

  pictures.square = { draw: drawSquare, trouble: lineTrouble, corners };
})(window.NeuroPictures);
