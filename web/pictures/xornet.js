// SPDX-License-Identifier: MIT
// xornet: the running squared error against the pass, then the network with its nine
// final weights and its output over the unit square.
(function (pictures) {
  'use strict';

  const { num, finite, el, label, svgRoot } = pictures;

  // data: {passes: [[i, in1, in2, output, mse], ...],
  //        weights: {w03, w13, w23, w04, w14, w24, w05, w35, w45} | null (null until all nine
  //        are printed), fault, status}
  const XOR_WEIGHTS = ['w03', 'w13', 'w23', 'w04', 'w14', 'w24', 'w05', 'w35', 'w45'];
  // Steps between the marks of an axis of whole numbers: 1, 2, 5, 10, 20, 50, ...
  const WHOLE_STEPS = [];
  for (let ten = 1; ten <= 1e5; ten *= 10) WHOLE_STEPS.push(ten, 2 * ten, 5 * ten);
  const sig = (a) => 1 / (1 + Math.exp(-a));
  // The mse at or below which the training stops, drawn as the line "stop at".
  const STOP_MSE = 0.01;

  function xornet(ui) {
    const errFig = ui.figure('Running squared error (mse) against the pass, log scale', 'error');
    const netFig = ui.figure('The network with its nine final weights', 'network');
    const mapFig = ui.figure('The network’s output over the unit square', 'map');
    const d = { passes: [], weights: null };
    const xs = [],
      ms = [],
      stop = [];
    const w = {};
    const errChart = ui.chart(errFig, {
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
      // The pass axis at whole numbers only.
      axes: [{ label: 'pass', incrs: WHOLE_STEPS }, { label: 'mse' }],
    });
    let netDrawn = false,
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
          stop.push(STOP_MSE);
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
        errChart(xs.length, () => (xs.length > 2 * MOST_POINTS ? thinned(xs, ms) : [xs, ms, stop]));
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
            // In a task of its own: the map computes the network at 10201 points.
            const weights = d.weights;
            setTimeout(() => drawMap(ui, mapFig, weights), 0);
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

  // The passes as the chart draws them when there are many more than its pixels: of each
  // run of passes, the one with the least mse and the one with the most, in their order,
  // so that the line keeps its every rise and fall; a run without a drawable mse is a gap.
  const MOST_POINTS = 300;
  function thinned(xs, ms) {
    const step = Math.ceil(xs.length / MOST_POINTS);
    const tx = [],
      tm = [];
    for (let from = 0; from < xs.length; from += step) {
      let low = -1,
        high = -1;
      for (let k = from; k < Math.min(from + step, xs.length); k++) {
        if (ms[k] === null) continue;
        if (low < 0 || ms[k] < ms[low]) low = k;
        if (high < 0 || ms[k] > ms[high]) high = k;
      }
      const kept =
        low < 0 ? [from] : low === high ? [low] : [Math.min(low, high), Math.max(low, high)];
      for (const k of kept) {
        tx.push(xs[k]);
        tm.push(low < 0 ? null : ms[k]);
      }
    }
    return [tx, tm, tx.map(() => STOP_MSE)];
  }

  // A log range from powers of ten around the values, at least one decade, down to the
  // line "stop at" at least.
  function logRange(u, min, max) {
    if (!(min > 0) || !(max > 0)) return [0.001, 1];
    let lo = Math.pow(10, Math.floor(Math.log10(min) + 1e-9));
    let hi = Math.pow(10, Math.ceil(Math.log10(max) - 1e-9));
    if (lo >= hi) {
      lo /= 10;
      hi *= 10;
    }
    return [Math.min(lo, STOP_MSE), hi];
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

  // The map: the network's output over the unit square, computed at N × N points (white 0,
  // dark 1) and drawn in a square of SIDE pixels within a margin, framed, with the four XOR
  // points (filled where the target is 1) and the network's output beside each.
  const MAP = { N: 101, side: 240, margin: 20 };

  // The map's marks: the field of outputs as a canvas of N × N pixels, and the four points.
  function mapMarks(w) {
    const { N, side, margin: m } = MAP;
    const field = document.createElement('canvas');
    field.width = N;
    field.height = N;
    const sg = field.getContext('2d');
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
    const points = pictures.square.corners.map(([x, y]) => {
      const cx = m + x * (side - 2 * m),
        cy = side - m - y * (side - 2 * m);
      return {
        cx,
        cy,
        target: x ^ y,
        text: forward(w, x, y).toFixed(2),
        tx: cx + (x ? -12 : 12),
        ty: cy + (y ? 16 : -8),
        right: x === 1,
      };
    });
    return { field, points };
  }

  function drawMap(ui, fig, w) {
    const { side, margin: m } = MAP;
    const marks = mapMarks(w);
    // Drawn before it is placed: a canvas in the page would have the page's styles worked
    // out again for its font.
    const canvas = document.createElement('canvas');
    canvas.width = side;
    canvas.height = side;
    canvas.className = 'np-map';
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', 'Output of the network over the unit square');
    const g = canvas.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, side, side);
    g.drawImage(marks.field, m, m, side - 2 * m, side - 2 * m);
    g.strokeStyle = '#555';
    g.strokeRect(m, m, side - 2 * m, side - 2 * m);
    g.font = '11px sans-serif';
    for (const p of marks.points) {
      g.beginPath();
      g.arc(p.cx, p.cy, 8, 0, 2 * Math.PI);
      g.fillStyle = p.target ? '#111' : '#fff';
      g.fill();
      g.lineWidth = 2;
      g.strokeStyle = '#111';
      g.stroke();
      g.fillStyle = '#111';
      g.textAlign = p.right ? 'right' : 'left';
      g.fillText(p.text, p.tx, p.ty);
    }
    fig.art.replaceChildren(canvas);
    ui.ownCopy(fig, () => mapCopy(marks));
  }

  // The same marks in SVG: the field as an image inside it, the rest as its elements.
  function mapCopy(marks) {
    const { side, margin: m } = MAP;
    const s = el('svg', { viewBox: `0 0 ${side} ${side}` });
    el('title', {}, s).textContent = 'Output of the network over the unit square';
    s.appendChild(pictures.ground(side, side));
    const inner = side - 2 * m;
    el(
      'image',
      {
        href: marks.field.toDataURL('image/png'),
        x: m,
        y: m,
        width: inner,
        height: inner,
        preserveAspectRatio: 'none',
      },
      s,
    );
    el('rect', { x: m, y: m, width: inner, height: inner, fill: 'none', stroke: '#555' }, s);
    for (const p of marks.points) {
      const fill = p.target ? '#111' : '#fff';
      el('circle', { cx: p.cx, cy: p.cy, r: 8, fill, stroke: '#111', 'stroke-width': 2 }, s);
      label(s, p.tx, p.ty, p.text, {
        fill: '#111',
        'font-family': 'sans-serif',
        'font-size': 11,
        'text-anchor': p.right ? 'end' : 'start',
      });
    }
    return s;
  }

  pictures.kinds.xornet = xornet;
})(window.NeuroPictures);
