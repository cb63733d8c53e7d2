// SPDX-License-Identifier: MIT
// Pictures beside a program's terminal, drawn live from the bytes the program wrote and the
// bytes the user typed. Nothing here talks to the program: the page hands every chunk over.
//
//   const p = NeuroPictures.create(programName, containerElement, module);
//   p.output(text)   every chunk written to standard output and standard error (one char a byte)
//   p.input(text)    every byte the program took from the user
//   p.end(status)    once, with the exit status
//   p.data()         the values read so far, as a plain object (shapes at each program's file)
//   p.draw()         draws at once, without waiting for an animation frame
//   p.destroy()      lets go of everything the pictures hold (charts, observers), as the
//                    next run's pictures take their place
//
// Each picture is a figure (.np-figure) named by its data-picture (xornet's "error",
// "network" and "map", say); NeuroPictures.drawingOf(figure) tells how it is drawn, for a
// copy of it made elsewhere (standalone.js): {plot} for a chart, {svg()} for a picture that
// makes its own copy, null for one drawn as an SVG element of the figure's.
//
// `module` is the program's WebAssembly module (or any program's, made with noInitialRun):
// a picture that reads what was typed reads it with the program's own rules (its readReal).
//
// Parsing is by whole lines as they complete; drawing is a task after the next animation frame,
// at most every 200 ms while output comes, and stops while the pictures are hidden. The choice to hide them
// is kept for the next run.
//
// A printed number that is not finite ("+INF", "-NAN") is kept in data() as the printed word.
// Every data() also holds `fault` (the text of a "Floating point error: ..." line, or null)
// and `status` (the exit status, or null while the run goes on).
//
// This file is the frame that every picture shares, with the pieces they draw with; it is
// loaded first. Each kind of picture is a file of its own named by its program (tlunit.js,
// ptrain.js, sigmoid.js, slopetab.js, xornet.js, recallnet.js, and assignment.js for
// annealnet, stepnet and gradenet), which adds itself to NeuroPictures.kinds; square.js is
// the unit square that tlunit and ptrain draw on. The charts are uPlot's (global `uPlot`);
// the rest is SVG and canvas.
(function () {
  'use strict';

  const SVG = 'http://www.w3.org/2000/svg';
  const FAULT = /Floating point error: ([A-Za-z0-9 ]+)\./;
  const EXP_OVERFLOW = 'exp: OVERFLOW error';
  const NO_STABLE = /No stable state after \d+ updates\./;
  const ESCAPES = /\x1b(?:\[[0-9;?]*[ -\/]*[@-~]|[@-Z\\-_])/g;
  const HIDDEN_KEY = 'neuro-pictures-hidden';
  const DRAW_EVERY_MS = 200;
  let serial = 0;

  // A name for an element that no other on the page has.
  const uniqueId = (prefix) => prefix + ++serial;

  // How the figures that are not an SVG element of their own are drawn: see drawingOf.
  const drawings = new WeakMap();

  // The width of a chart in a figure: the figure's, from 260 to 520 pixels.
  const chartWidth = (art) => Math.max(260, Math.min(art.clientWidth || 360, 520));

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

  // The white ground under the marks of a picture's copy as an SVG document of its own.
  const ground = (w, h) =>
    el('rect', { x: 0, y: 0, width: w, height: h, fill: '#ffffff', class: 'np-ground' });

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

  // ---- the frame shared by every program ---------------------------------------------------

  function create(program, container, module) {
    if (!kinds[program]) throw new Error('no pictures for ' + program);
    const { toggle, body } = frameElements(container);
    // What the frame reads of the run for every kind: the fault, the exit status (null
    // while the run goes on) and the messages of an overflow of exp.
    const run = { fault: null, status: null, overflows: 0 };
    const plots = [];
    const kind = kinds[program](makeUi(body, plots, run, module));
    const take = lineTaker(kind, run);
    const drawing = drawer(kind, () => shown.hidden);
    const shown = hiding(container, body, toggle, () => drawing.schedule());
    shown.restore();
    const resizes = resizeCharts(body, plots);
    let pending = '';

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
        drawing.schedule();
      },
      input(text) {
        if (kind.input) kind.input(text);
        drawing.schedule();
      },
      end(code) {
        if (pending) take(pending);
        pending = '';
        run.status = code;
        drawing.schedule(true);
      },
      data() {
        const all = Object.assign({}, kind.data(), { fault: run.fault, status: run.status });
        return JSON.parse(JSON.stringify(all));
      },
      // Draws now, without waiting for an animation frame (for a page that is not visible).
      draw() {
        if (!shown.hidden) kind.draw();
      },
      destroy() {
        shown.hidden = true; // no frame draws any more
        if (resizes) resizes.disconnect();
        for (const p of plots.splice(0)) p.destroy();
        container.textContent = '';
      },
    };
  }

  // The frame's elements: a bar with the button that hides the pictures, and their body.
  function frameElements(container) {
    container.classList.add('np');
    container.textContent = '';
    const bar = document.createElement('div');
    bar.className = 'np-bar';
    const toggle = document.createElement('button');
    toggle.type = 'button';
    toggle.className = 'np-toggle';
    const body = document.createElement('div');
    body.className = 'np-body';
    body.id = uniqueId('np-body-');
    toggle.setAttribute('aria-controls', body.id);
    bar.appendChild(toggle);
    container.append(bar, body);
    return { toggle, body };
  }

  // What a kind of picture draws with: figures and their notes, charts, the module, and
  // the lines that say why the run ended short.
  function makeUi(body, plots, run, module) {
    const ui = {
      // A figure with its caption, named `name` among the program's pictures.
      figure(title, name) {
        const f = document.createElement('figure');
        f.className = 'np-figure';
        f.dataset.picture = name;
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
      chart: (fig, options) => makeChart(fig, options, plots),
      // A picture drawn other than in SVG gives its copy as an SVG element with svg().
      ownCopy(fig, svg) {
        drawings.set(fig.root, { svg });
      },
      // The program's module, whose rules read what was typed.
      module,
      ended: () => run.status !== null,
      // Why the run has ended short, in a line: the fault, or the status; '' on a normal end.
      ending(missing) {
        const { fault, status } = run;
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
      // How many rows came after the message of an overflow of exp, in a line that ends
      // with `after`; '' when none did.
      afterOverflow(after) {
        const n = run.overflows;
        return n ? `${n} row${n > 1 ? 's' : ''} came after "${EXP_OVERFLOW}"` + after : '';
      },
      // Why the run has ended short of a table's `all` rows, as ending, with `rows` read.
      endingRows(rows, all) {
        return ui.ending(
          rows.length < all ? `${all - rows.length} of the ${all} rows are missing` : '',
        );
      },
      // The notes under a chart of the 21 rows of the logistic function: `notes`, then that
      // the values of `column` that are not finite (`what`) are left out, if some are, then
      // why the run has ended short.
      noteRows(fig, notes, rows, column, what) {
        if (rows.some((r) => !finite(r[column])))
          notes.push(`${what} that are not finite are left out.`);
        ui.note(fig, notes.concat(ui.endingRows(rows, 21)));
      },
    };
    return ui;
  }

  // A uPlot chart of the series in the figure, 220 pixels high and as wide as the figure
  // allows, resized with the page, made with the figure (as the page loads, for its first
  // run), without data: show(count, data) gives it data() whenever the count of what it
  // shows has changed, data() in a task of its own after the drawing and the chart drawn
  // anew from it in the next (after a long run each is a long piece of work).
  function makeChart(fig, options, plots) {
    fig.art.textContent = '';
    const plot = new uPlot(
      Object.assign(
        { width: chartWidth(fig.art), height: 220, cursor: { drag: { x: false, y: false } } },
        options,
      ),
      options.series.map(() => []),
      fig.art,
    );
    plots.push(plot);
    drawings.set(fig.root, { plot });
    let shown = 0,
      next = null;
    return function show(count, data) {
      if (count === shown) return;
      shown = count;
      if (next === null)
        setTimeout(() => {
          const latest = next;
          next = null;
          const data = latest();
          setTimeout(() => plots.includes(plot) && plot.setData(data), 0); // not once destroyed
        }, 0);
      next = data;
    };
  }

  // A line of the run for the kind, its escape sequences and carriage returns taken out;
  // the fault, an overflow of exp and the end without a stable state read on the way.
  function lineTaker(kind, run) {
    return function take(line) {
      if (line.indexOf('\x1b') >= 0) line = line.replace(ESCAPES, '');
      if (line.indexOf('\r') >= 0) line = line.replace(/\r/g, '');
      if (line.indexOf('error') >= 0 || line.indexOf('updates.') >= 0) {
        const f = FAULT.exec(line);
        if (f) run.fault = f[1];
        if (line.indexOf(EXP_OVERFLOW) >= 0) run.overflows++;
        if (kind.message && NO_STABLE.test(line)) kind.message(line);
        if (f) line = line.slice(0, f.index);
      }
      kind.line(line);
    };
  }

  // A drawing is a task of its own after the next animation frame, so that it never
  // lengthens the frame in which the terminal draws its lines; while the program writes,
  // at most every DRAW_EVERY_MS, and at once (schedule(true)) when the run has ended.
  function drawer(kind, hidden) {
    let queued = false,
      drawnAt = -Infinity;
    const drawing = {
      schedule(now) {
        if ((queued && !now) || hidden()) return;
        queued = true;
        const draw = () => {
          queued = false;
          drawnAt = performance.now();
          if (!hidden()) kind.draw();
        };
        const inFrame = () => requestAnimationFrame(() => setTimeout(draw, 0));
        const wait = now ? 0 : drawnAt + DRAW_EVERY_MS - performance.now();
        if (wait > 0) setTimeout(inFrame, wait);
        else inFrame();
      },
    };
    return drawing;
  }

  // Hiding the pictures: the button, and the choice kept for the next run; onShown() when
  // they are shown.  restore() takes the choice kept.
  function hiding(container, body, toggle, onShown) {
    const shown = {
      hidden: false,
      set(h) {
        shown.hidden = h;
        body.hidden = h;
        toggle.textContent = h ? 'Show pictures' : 'Hide pictures';
        toggle.setAttribute('aria-expanded', String(!h));
        container.classList.toggle('np-hidden', h);
        if (!h) onShown();
      },
      restore() {
        let kept = false;
        try {
          kept = localStorage.getItem(HIDDEN_KEY) === '1';
        } catch (e) {
          /* no storage */
        }
        shown.set(kept);
      },
    };
    toggle.addEventListener('click', () => {
      shown.set(!shown.hidden);
      try {
        localStorage.setItem(HIDDEN_KEY, shown.hidden ? '1' : '');
      } catch (e) {
        /* no storage: not kept */
      }
    });
    return shown;
  }

  // The charts resized with the body's width.
  function resizeCharts(body, plots) {
    if (typeof ResizeObserver !== 'function') return null;
    let width = 0;
    const resizes = new ResizeObserver(() => {
      const w = body.clientWidth;
      if (w === width) return;
      width = w;
      for (const p of plots) {
        const pw = chartWidth(p.root.parentNode);
        if (pw !== p.width) p.setSize({ width: pw, height: p.height });
      }
    });
    resizes.observe(body);
    return resizes;
  }

  // The kinds of picture by program: each a function of the frame's `ui` that gives the
  // kind's line(), draw() and data(), and input(), message() (given the line that tells of
  // no stable state) or partial() where it needs them.
  const kinds = {};

  window.NeuroPictures = {
    create,
    kinds,
    num,
    val,
    finite,
    uniqueId,
    el,
    label,
    svgRoot,
    ground,
    ints,
    drawingOf: (figure) => drawings.get(figure) || null,
  };
})();
