// Pictures beside a program's terminal, drawn live from the bytes the program wrote and the
// bytes the user typed. Nothing here talks to the program: the page hands every chunk over.
//
//   const p = NeuroPictures.create(programName, containerElement);
//   p.output(text)   every chunk written to standard output and standard error (one char a byte)
//   p.input(text)    every byte the program took from the user
//   p.end(status)    once, with the exit status
//   p.data()         the values read so far, as a plain object (shapes at each program below)
//   p.draw()         draws at once, without waiting for an animation frame
//
// Parsing is by whole lines as they complete; drawing waits for the next animation frame,
// at most once a frame, and stops while the pictures are hidden. The choice to hide them
// is kept for the next run.
//
// A printed number that is not finite ("+INF", "-NAN") is kept in data() as the printed word.
// Every data() also holds `fault` (the text of a "Floating point error: ..." line, or null)
// and `status` (the exit status, or null while the run goes on).
// The xornet error series is drawn with uPlot (global `uPlot`); the rest is SVG and canvas.
(function () {
  'use strict';

  const SVG = 'http://www.w3.org/2000/svg';
  const FAULT = /Floating point error: ([A-Za-z0-9 ]+)\./;
  const EXP_OVERFLOW = 'exp: OVERFLOW error';
  const NO_STABLE = /No stable state after \d+ updates\./;
  const ESCAPES = /\x1b(?:\[[0-9;?]*[ -\/]*[@-~]|[@-Z\\-_])/g;
  const HIDDEN_KEY = 'neuro-pictures-hidden';
  let serial = 0;

  // A printed number: a Number when finite, else the printed word.
  function num(text) {
    const v = Number(text);
    return Number.isFinite(v) ? v : text;
  }

  // The value of a printed number for drawing: words become infinities or NaN.
  function val(x) {
    if (typeof x === 'number') return x;
    if (typeof x !== 'string') return NaN;
    if (/^[+-]?INF$/.test(x)) return x[0] === '-' ? -Infinity : Infinity;
    return NaN;
  }

  const finite = (x) => typeof x === 'number' && Number.isFinite(x);

  function el(name, attrs, parent) {
    const e = document.createElementNS(SVG, name);
    for (const k in attrs) e.setAttribute(k, attrs[k]);
    if (parent) parent.appendChild(e);
    return e;
  }

  function label(parent, x, y, s, attrs) {
    const t = el('text', Object.assign({ x, y }, attrs), parent);
    t.textContent = s;
    return t;
  }

  function svgRoot(art, w, h, title) {
    art.textContent = '';
    const s = el('svg', { viewBox: `0 0 ${w} ${h}`, class: 'np-svg', role: 'img' }, art);
    el('title', {}, s).textContent = title;
    return s;
  }

  // A line of exactly count integers, such as " 1  0  0  0 ": the integers, or null.
  function ints(line, count) {
    const t = line.trim().split(/\s+/);
    if (t.length !== count || !t.every((w) => /^-?\d+$/.test(w))) return null;
    return t.map(Number);
  }

  // ---- the unit square of two 0/1 inputs --------------------------------------------------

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
    const clip = 'np-clip-' + ++serial;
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

  const CORNERS = [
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

  // ---- tlunit ----------------------------------------------------------------------------
  // data: {w1, w2, T, rows: [[x1, x2, out], ...], fault, status}; w1, w2, T as the picture prints them.
  function tlunit(ui) {
    const fig = ui.figure('Threshold unit: the inputs with w1·x1 + w2·x2 ≥ T');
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
        const notes = [];
        const known = d.w1 !== null && d.w2 !== null && d.T !== null;
        const lines = known ? [{ a: val(d.w1), b: val(d.w2), c: val(d.T) }] : [];
        const points = CORNERS.map(([x, y]) => {
          const row = d.rows.find((r) => r[0] === x && r[1] === y);
          return { x, y, mark: row ? row[2] : null };
        });
        drawSquare(
          fig.art,
          'Unit square with the decision line of the threshold unit',
          lines,
          points,
        );
        if (known) {
          notes.push(lineTrouble(['w1', 'w2', 'T'], [d.w1, d.w2, d.T]));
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

  // ---- ptrain ----------------------------------------------------------------------------
  // data: {responses: [r0, r1, r2, r3] (the correct responses as typed, null where not read),
  //        initial: [w1, w2, w0] | null,
  //        steps: [[x1, x2, response, correct, [w1, w2, w0] | null], ...] (null: no change),
  //        final: [w1, w2, w0] | null, fault, status}
  function ptrain(ui) {
    const fig = ui.figure('Perceptron: the decision line w1·x1 + w2·x2 + w0 = 0 after each change');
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
        const points = CORNERS.map(([x, y], k) => ({
          x,
          y,
          mark: marks[k],
          ring: !!last && last[0] === x && last[1] === y,
        }));
        const lines = weights.map((w) => ({ a: val(w[0]), b: val(w[1]), c: -val(w[2]) }));
        drawSquare(fig.art, 'Unit square with the perceptron decision line', lines, points);
        const notes = [];
        const w = weights[weights.length - 1];
        if (w) notes.push(lineTrouble(['w1', 'w2', 'w0'], w));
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

  // ---- sigmoid and slopetab: curves over the 21 inputs ------------------------------------

  function curvePlot(fig, series, scales, axes) {
    const width = Math.max(260, Math.min(fig.art.clientWidth || 360, 520));
    const opts = {
      width,
      height: 220,
      series: [{ label: 'x' }].concat(series),
      scales,
      axes,
      legend: { show: true },
      cursor: { drag: { x: false, y: false } },
    };
    fig.art.textContent = '';
    return new uPlot(opts, [[]].concat(series.map(() => [])), fig.art);
  }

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
          plot = ui.track(
            curvePlot(
              fig,
              [{ label: 'OUT', stroke: '#1f6feb', width: 2, points: { size: 6 } }],
              { x: { time: false, range: [-5, 5] }, y: { range: [0, 1] } },
              [{ label: 'x' }, { label: 'OUT' }],
            ),
          );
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

  // data: {h, rows: [[x, out, slope, closed], ...], fault, status}: slope is increase/h,
  // closed is OUT·(1 − OUT).
  function slopetab(ui) {
    const fig = ui.figure('Slope of the logistic function: estimated and closed form');
    const d = { h: null, rows: [] };
    let plot = null,
      overflows = 0,
      drawn = -1;
    return {
      line(s) {
        let m;
        if ((m = /the change in the input, is\s*(\S+)\.$/.exec(s))) d.h = num(m[1]);
        else if (
          (m = /IN=\s*(\S+) OUT=\s*(\S+)\s+increase\/h=\s*(\S+)\s+OUT\*\(1-OUT\)=\s*(\S+)$/.exec(s))
        )
          d.rows.push([num(m[1]), num(m[2]), num(m[3]), num(m[4])]);
      },
      message(s) {
        if (s === EXP_OVERFLOW) overflows++;
      },
      draw() {
        if (!plot)
          plot = ui.track(
            curvePlot(
              fig,
              [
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
              { x: { time: false, range: [-5, 5] } },
              [
                { label: 'x' },
                { label: 'slope' },
                { scale: 'd', side: 1, label: 'difference', grid: { show: false } },
              ],
            ),
          );
        if (drawn !== d.rows.length) {
          drawn = d.rows.length;
          const f = (k) => d.rows.map((r) => (finite(r[k]) ? r[k] : null));
          const diff = d.rows.map((r) =>
            finite(r[2]) && finite(r[3]) ? +(r[2] - r[3]).toFixed(4) : null,
          );
          plot.setData([d.rows.map((r) => val(r[0])), f(2), f(3), diff]);
        }
        const notes = d.rows.length
          ? ['Shaded: increase/h − OUT·(1−OUT), on the scale at the right.']
          : [];
        if (d.h !== null && !finite(d.h)) notes.push(`h is ${d.h}.`);
        if (overflows)
          notes.push(`${overflows} row${overflows > 1 ? 's' : ''} came after "${EXP_OVERFLOW}".`);
        if (d.rows.some((r) => !finite(r[2])))
          notes.push('Slopes that are not finite are left out.');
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

  // ---- xornet ----------------------------------------------------------------------------
  // data: {passes: [[i, in1, in2, output, mse], ...],
  //        weights: {w03, w13, w23, w04, w14, w24, w05, w35, w45} | null (null until all nine
  //        are printed), fault, status}
  const XOR_WEIGHTS = ['w03', 'w13', 'w23', 'w04', 'w14', 'w24', 'w05', 'w35', 'w45'];
  const sig = (a) => 1 / (1 + Math.exp(-a));

  function xornet(ui) {
    const errFig = ui.figure('Running squared error (mse) against the pass, log scale');
    const netFig = ui.figure('The network with its nine final weights');
    const mapFig = ui.figure('The network’s output over the unit square');
    const d = { passes: [], weights: null };
    const xs = [],
      ms = [],
      stop = [];
    const w = {};
    let plot = null,
      drawn = -1,
      netDrawn = false,
      undrawable = 0;
    return {
      line(s) {
        if (s.charCodeAt(0) === 105 && s.charCodeAt(1) === 61) {
          // "i="
          const m = /^i=(-?\d+) input= (\d+) (\d+) output=\s*(\S+)\s+mse=\s*(\S+)$/.exec(s);
          if (!m) return;
          const mse = num(m[5]);
          d.passes.push([+m[1], +m[2], +m[3], num(m[4]), mse]);
          xs.push(+m[1]);
          if (finite(mse) && mse > 0) ms.push(mse);
          else {
            ms.push(null);
            undrawable++;
          }
          stop.push(0.01);
        } else if (s.startsWith('w0')) {
          const re = /(w\d\d)=\s*(\S+)/g;
          let m;
          while ((m = re.exec(s))) w[m[1]] = num(m[2]);
          if (XOR_WEIGHTS.every((k) => k in w)) {
            d.weights = {};
            for (const k of XOR_WEIGHTS) d.weights[k] = w[k];
          }
        }
      },
      draw() {
        if (!plot) {
          const width = Math.max(260, Math.min(errFig.art.clientWidth || 360, 520));
          errFig.art.textContent = '';
          plot = ui.track(
            new uPlot(
              {
                width,
                height: 220,
                series: [
                  { label: 'pass' },
                  {
                    label: 'mse',
                    stroke: '#1f6feb',
                    width: 1.5,
                    points: { show: false },
                    spanGaps: false,
                  },
                  {
                    label: 'stop at',
                    stroke: '#999',
                    dash: [4, 4],
                    width: 1,
                    points: { show: false },
                  },
                ],
                scales: { x: { time: false }, y: { distr: 3, range: logRange } },
                axes: [{ label: 'pass' }, { label: 'mse' }],
                cursor: { drag: { x: false, y: false } },
              },
              [[], [], []],
              errFig.art,
            ),
          );
        }
        if (drawn !== xs.length) {
          drawn = xs.length;
          plot.setData([xs, ms, stop]);
        }
        const errNotes = [];
        if (undrawable)
          errNotes.push(
            `${undrawable} pass${undrawable > 1 ? 'es have' : ' has'} an mse that a log scale cannot show (0 or not finite).`,
          );
        ui.note(errFig, errNotes.concat(ui.ending('')));
        if (d.weights && !netDrawn) {
          netDrawn = true;
          drawNetwork(netFig, d.weights);
          const bad = XOR_WEIGHTS.filter((k) => !finite(d.weights[k]));
          if (bad.length) {
            mapFig.art.textContent = '';
            ui.note(netFig, [
              `Not finite: ${bad.map((k) => `${k} = ${d.weights[k]}`).join(', ')}.`,
            ]);
            ui.note(mapFig, ['No output map: the weights are not all finite.']);
          } else {
            ui.note(netFig, ['Blue: positive, red: negative; the wider, the larger.']);
            drawMap(mapFig, d.weights);
            ui.note(mapFig, [
              'White 0, dark 1; the four points are the XOR targets, with the network’s output.',
            ]);
          }
        } else if (!d.weights) {
          const why = ui.ended()
            ? ui.ending('')[0] || 'The run printed no final weights.'
            : 'Drawn when the run prints its final weights.';
          ui.note(netFig, [why]);
          ui.note(mapFig, [ui.ended() ? 'No output map without the weights.' : '']);
        }
      },
      data: () => d,
    };
  }

  // A log range from powers of ten around the values, at least one decade.
  function logRange(u, min, max) {
    if (!(min > 0) || !(max > 0)) return [0.001, 1];
    let lo = Math.pow(10, Math.floor(Math.log10(min) + 1e-9));
    let hi = Math.pow(10, Math.ceil(Math.log10(max) - 1e-9));
    if (lo >= hi) {
      lo /= 10;
      hi *= 10;
    }
    return [Math.min(lo, 0.01), hi];
  }

  function drawNetwork(fig, w) {
    const s = svgRoot(fig.art, 360, 275, 'The network with its nine weights');
    const at = {
      0: [130, 250],
      1: [50, 50],
      2: [50, 160],
      3: [200, 50],
      4: [200, 160],
      5: [320, 105],
    };
    const names = {
      0: ['bias', -38, 4],
      1: ['in1', -28, 4],
      2: ['in2', -28, 4],
      5: ['out', 0, 32],
    };
    // Each weight's label, placed away from the crossings of the lines.
    const place = {
      w13: [125, 44],
      w24: [125, 154],
      w14: [98, 80],
      w23: [98, 124],
      w03: [184, 100],
      w04: [178, 206],
      w05: [262, 152],
      w35: [262, 70],
      w45: [262, 124],
    };
    for (const k of XOR_WEIGHTS) {
      const a = at[k[1]],
        b = at[k[2]],
        v = w[k];
      const width = finite(v) ? (1 + Math.min(Math.abs(v), 12) * 0.7).toFixed(2) : 1.5;
      const cls = !finite(v)
        ? 'np-edge np-edge-bad'
        : v >= 0
          ? 'np-edge np-edge-pos'
          : 'np-edge np-edge-neg';
      el('line', { x1: a[0], y1: a[1], x2: b[0], y2: b[1], 'stroke-width': width, class: cls }, s);
    }
    for (const k of XOR_WEIGHTS) {
      const v = w[k];
      label(s, place[k][0], place[k][1], `${k} ${finite(v) ? v.toFixed(2) : v}`, {
        class: 'np-edge-label',
        'text-anchor': 'middle',
      });
    }
    for (const u in at) {
      el('circle', { cx: at[u][0], cy: at[u][1], r: 15, class: 'np-node' }, s);
      label(s, at[u][0], at[u][1] + 4, u, { class: 'np-node-label', 'text-anchor': 'middle' });
      if (names[u])
        label(s, at[u][0] + names[u][1], at[u][1] + names[u][2], names[u][0], {
          class: 'np-axis',
          'text-anchor': 'middle',
        });
    }
  }

  // The forward pass of the network, in double precision, from the printed weights.
  function forward(w, in1, in2) {
    const out3 = sig(w.w13 * in1 + w.w23 * in2 + w.w03);
    const out4 = sig(w.w14 * in1 + w.w24 * in2 + w.w04);
    return sig(w.w35 * out3 + w.w45 * out4 + w.w05);
  }

  function drawMap(fig, w) {
    const N = 101,
      side = 240,
      m = 20;
    fig.art.textContent = '';
    const canvas = document.createElement('canvas');
    canvas.width = side;
    canvas.height = side;
    canvas.className = 'np-map';
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', 'Output of the network over the unit square');
    fig.art.appendChild(canvas);
    const g = canvas.getContext('2d');
    const small = document.createElement('canvas');
    small.width = N;
    small.height = N;
    const sg = small.getContext('2d');
    const img = sg.createImageData(N, N);
    for (let r = 0; r < N; r++) {
      for (let c = 0; c < N; c++) {
        const o = forward(w, c / (N - 1), 1 - r / (N - 1));
        const k = (r * N + c) * 4;
        img.data[k] = Math.round(247 - 214 * o);
        img.data[k + 1] = Math.round(247 - 145 * o);
        img.data[k + 2] = Math.round(247 - 75 * o);
        img.data[k + 3] = 255;
      }
    }
    sg.putImageData(img, 0, 0);
    g.fillStyle = '#fff';
    g.fillRect(0, 0, side, side);
    g.drawImage(small, m, m, side - 2 * m, side - 2 * m);
    g.strokeStyle = '#555';
    g.strokeRect(m, m, side - 2 * m, side - 2 * m);
    g.font = '11px sans-serif';
    for (const [x, y] of CORNERS) {
      const cx = m + x * (side - 2 * m),
        cy = side - m - y * (side - 2 * m);
      const target = x ^ y;
      g.beginPath();
      g.arc(cx, cy, 8, 0, 2 * Math.PI);
      g.fillStyle = target ? '#111' : '#fff';
      g.fill();
      g.lineWidth = 2;
      g.strokeStyle = '#111';
      g.stroke();
      g.fillStyle = '#111';
      g.textAlign = x ? 'right' : 'left';
      g.fillText(forward(w, x, y).toFixed(2), cx + (x ? -12 : 12), cy + (y ? 16 : -8));
    }
  }

  // ---- annealnet, stepnet, gradenet: the 4 × 4 network of the assignment -------------------
  // data: {costs: [[c11..c14], ..., [c41..c44]] (as typed and read with the "%f" rule; null
  //        where no read stored a value), steps: [[i, j, old, act, new], ...],
  //        final: [[4 × 0/1], ...] | null, total: number | null (the printed total; null in
  //        gradenet, which prints none), fault, status}
  function assignment(graded) {
    return function (ui) {
      const fig = ui.figure('The 4 × 4 network: each cell’s cost and its unit’s state');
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
          d.costs = readCosts(typed);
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

  // The 16 costs in the order they are read: one "%f" read each, white space between them.
  // A read that meets no number stores nothing; after a lone sign the next read goes on,
  // after any other character every later read fails on it too.
  function readCosts(text) {
    const costs = [0, 1, 2, 3].map(() => [null, null, null, null]);
    const re = /\s*([+-]?)(?:(INF|NAN)|(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)?/y;
    let at = 0;
    for (let k = 0; k < 16 && at < text.length; k++) {
      re.lastIndex = at;
      const m = re.exec(text);
      if (!m) break;
      if (m.index + m[0].length === text.length && !/\s$/.test(text)) break; // still being typed
      at = re.lastIndex;
      if (m[2] && m[1])
        costs[k >> 2][k & 3] = m[2] === 'INF' ? (m[1] === '-' ? '-INF' : '+INF') : m[1] + 'NAN';
      else if (m[3]) costs[k >> 2][k & 3] = Math.fround(Number(m[1] + m[3] + (m[4] || '')));
      else if (!m[1]) break;
    }
    return costs;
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
            style: `fill-opacity:${(0.08 + 0.82 * shade).toFixed(3)}`,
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

  // ---- recallnet -------------------------------------------------------------------------
  // data: {stored: [A, B, C] (each the eight elements as echoed), test: [8] | null,
  //        updates: [[s1, ..., s8, unit], ...] (the states shown after each update and the
  //        unit updated), final: [8] | null, equals: "A" | "B" | "C" | null, fault, status}
  function recallnet(ui) {
    const fig = ui.figure('The memory: three stored patterns and the state as it settles');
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
      message(s) {
        if (NO_STABLE.test(s)) unstable = true;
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

  const KINDS = {
    tlunit,
    ptrain,
    sigmoid,
    slopetab,
    xornet,
    recallnet,
    annealnet: assignment(false),
    stepnet: assignment(false),
    gradenet: assignment(true),
  };

  // ---- the frame shared by every program ---------------------------------------------------

  function create(program, container) {
    if (!KINDS[program]) throw new Error('no pictures for ' + program);
    container.classList.add('np');
    container.textContent = '';
    const bar = document.createElement('div');
    bar.className = 'np-bar';
    const toggle = document.createElement('button');
    toggle.type = 'button';
    toggle.className = 'np-toggle';
    const body = document.createElement('div');
    body.className = 'np-body';
    body.id = 'np-body-' + ++serial;
    toggle.setAttribute('aria-controls', body.id);
    bar.appendChild(toggle);
    container.append(bar, body);

    let pending = '',
      queued = false,
      fault = null,
      status = null,
      hidden = false;
    const plots = [];
    const ui = {
      figure(title) {
        const f = document.createElement('figure');
        f.className = 'np-figure';
        const cap = document.createElement('figcaption');
        cap.textContent = title;
        const art = document.createElement('div');
        art.className = 'np-art';
        const note = document.createElement('p');
        note.className = 'np-note';
        f.append(cap, art, note);
        body.appendChild(f);
        return { root: f, art, note };
      },
      note(fig, lines) {
        const text = lines.filter(Boolean).join('\n');
        if (fig.note.textContent !== text) fig.note.textContent = text;
      },
      track(plot) {
        plots.push(plot);
        return plot;
      },
      ended: () => status !== null,
      // Why the run has ended short, in a line: the fault, or the status; '' on a normal end.
      ending(missing) {
        if (fault)
          return [
            `The run stopped at a fault (Floating point error: ${fault}.)` +
              (missing ? `: ${missing}.` : '.'),
          ];
        if (status !== null && status !== 0)
          return [`The run ended with status ${status}` + (missing ? `: ${missing}.` : '.')];
        if (status !== null && missing) return [`The run ended: ${missing}.`];
        return [];
      },
    };
    const kind = KINDS[program](ui);

    function setHidden(h) {
      hidden = h;
      body.hidden = h;
      toggle.textContent = h ? 'Show pictures' : 'Hide pictures';
      toggle.setAttribute('aria-expanded', String(!h));
      container.classList.toggle('np-hidden', h);
      if (!h) schedule();
    }
    toggle.addEventListener('click', () => {
      setHidden(!hidden);
      try {
        localStorage.setItem(HIDDEN_KEY, hidden ? '1' : '');
      } catch (e) {
        /* no storage: not kept */
      }
    });
    let kept = false;
    try {
      kept = localStorage.getItem(HIDDEN_KEY) === '1';
    } catch (e) {
      /* no storage */
    }
    setHidden(kept);

    function schedule() {
      if (queued || hidden) return;
      queued = true;
      requestAnimationFrame(() => {
        queued = false;
        if (!hidden) kind.draw();
      });
    }

    function take(line) {
      if (line.indexOf('\x1b') >= 0) line = line.replace(ESCAPES, '');
      if (line.indexOf('\r') >= 0) line = line.replace(/\r/g, '');
      if (line.indexOf('error') >= 0 || line.indexOf('updates.') >= 0) {
        const f = FAULT.exec(line);
        if (f) fault = f[1];
        if (kind.message) {
          if (line.indexOf(EXP_OVERFLOW) >= 0) kind.message(EXP_OVERFLOW);
          if (NO_STABLE.test(line)) kind.message(line);
        }
        if (f) line = line.slice(0, f.index);
      }
      kind.line(line);
    }

    if (typeof ResizeObserver === 'function') {
      let width = 0;
      new ResizeObserver(() => {
        const w = body.clientWidth;
        if (w === width) return;
        width = w;
        for (const p of plots) {
          const art = p.root.parentNode;
          const pw = Math.max(260, Math.min(art.clientWidth || 360, 520));
          if (pw !== p.width) p.setSize({ width: pw, height: p.height });
        }
      }).observe(body);
    }

    return {
      output(text) {
        pending += text;
        let start = 0,
          nl;
        while ((nl = pending.indexOf('\n', start)) >= 0) {
          take(pending.slice(start, nl));
          start = nl + 1;
        }
        if (start) pending = pending.slice(start);
        if (pending && kind.partial && kind.partial(pending.replace(ESCAPES, ''))) pending = '';
        schedule();
      },
      input(text) {
        if (kind.input) kind.input(text);
        schedule();
      },
      end(code) {
        if (pending) take(pending);
        pending = '';
        status = code;
        schedule();
      },
      data() {
        return JSON.parse(JSON.stringify(Object.assign({}, kind.data(), { fault, status })));
      },
      // Draws now, without waiting for an animation frame (for a page that is not visible).
      draw() {
        if (!hidden) kind.draw();
      },
    };
  }

  window.NeuroPictures = { create };
})();
