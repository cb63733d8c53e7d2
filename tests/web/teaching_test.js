// SPDX-License-Identifier: MIT
// The pages as a teacher takes them into a lesson, in headless Chromium or Firefox, from
// file:// and from a plain static server: two runs embedded in a course page by the snippets
// of "Embed this run" (the page from disk, and from a server of its own), each replaying the
// native program's bytes and typed at inside its frame; a ptrain link presented step by
// step, the screen at every step the native program's after as many steps; every picture of
// every program saved as SVG (read as XML, nothing outside it, its marks counted against the
// page's picture) and as PNG (decoded, twice the picture's size, not blank); and a table of
// texts compared with a run's screen, each summary worked out by hand, nothing of the text
// leaving the page.  A screen is compared with the native program's, typed the same key
// presses on a pseudo-terminal at the same clock (native_session.py).
//
//     node teaching_test.js chromium|firefox SITE_DIR NATIVE_BUILD_DIR [--only NAME]
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const support = require('./support');
const { stepnetCosts, recallPatterns, asInput } = require('./sessions');

const [browserName, siteArg, nativeArg] = process.argv.slice(2);
const [site, native] = [siteArg, nativeArg].map((p) => path.resolve(p));
const only = process.argv.includes('--only')
  ? process.argv[process.argv.indexOf('--only') + 1]
  : null;
const { over, waitingOrOver, runState, firstDifference, until, pause } = support;
const link = (program, clock, input) =>
  program + '.html?clock=' + clock + '&input=' + encodeURIComponent(input);

// The pictures drawn: they draw a task after the next frames, xornet's map a task later.
const drawn = (where) =>
  where.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 400))));

// The screen of a page or a frame against the native program's, typed the same key presses
// (left where it then waits, unless the run has ended).
async function againstNative(program, clock, got, what) {
  const want = await support.runNative(native, program, clock, got.presses, {
    leave: got.status === null,
  });
  const problems = [];
  if (want.screen !== got.screen)
    problems.push(what + ': not the native screen ' + firstDifference(want.screen, got.screen));
  if (got.status !== null && want.status !== got.status)
    problems.push(what + ': status ' + got.status + ', natively ' + want.status);
  return problems;
}

// ---- Embed ---------------------------------------------------------------------------------

// Two runs that wait for more, each typed on in its frame: tlunit's last two answers, and at
// ptrain's key reads the key row's Right and a key, then Stop and Run again.
const embeds = [
  ['tlunit', 0, '1\n'],
  ['ptrain', 0, '0 0 0 1\n10 0 0\n1\n'],
];
const SNIPPET =
  /^<iframe src="([^"]+)" title="([a-z]+): a run in a terminal, with its pictures" width="800" height="(\d+)" style="[^"<>]*"><\/iframe>$/;

// The snippet of each run's page, from the origin; the snippets' problems.
async function snippets(page, origin, problems) {
  const found = [];
  for (const [program, clock, input] of embeds) {
    await page.goto(origin + link(program, clock, input));
    await until(page, waitingOrOver);
    await drawn(page);
    await page.click('#embed');
    await drawn(page);
    const [code, runLink] = await page.evaluate(() => [
      document.getElementById('embed-code').value,
      neuroPage.link(),
    ]);
    const m = SNIPPET.exec(code);
    if (!m) problems.push(program + ': the snippet ' + code);
    else if (m[1].replace(/&amp;/g, '&') !== runLink + '&embed=1' || m[2] !== program)
      problems.push(program + ': the snippet ' + code + ' for the link ' + runLink);
    found.push({ program, clock, code, height: m ? +m[3] : 0 });
  }
  return found;
}

// The embedded page as a frame shows it: the terminal and the pictures alone, the whole of
// it within the frame's height, and its link to the run's own page.
const framedPage = () => {
  const shown = (s) => [...document.querySelectorAll(s)].some((e) => e.getClientRects().length);
  const full = document.getElementById('open-in-full');
  return {
    hidden: ['header', 'footer', '.controls', 'main > .note'].filter(shown),
    missing: ['#terminal', '#pictures .np-figure', '#open-in-full'].filter((s) => !shown(s)),
    full: full && full.href,
    target: full && full.target,
    link: neuroPage.link(),
    height: document.scrollingElement.scrollHeight,
    room: innerHeight,
  };
};

async function embedProblems(page, base) {
  const problems = [];
  const program = fs.readFileSync(path.join(site, 'ptrain.html'), 'utf8');
  if (/frame-ancestors|x-frame-options/i.test(program))
    problems.push('the page keeps itself out of frames');
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'neuro-course-'));
  const courses = await support.serve(folder); // the course page's server, not the site's
  try {
    for (const origin of base) {
      const fromDisk = origin.startsWith('file:');
      const where = fromDisk ? 'from disk' : 'from a server';
      const made = await snippets(page, origin, problems);
      const html =
        '<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8"><title>A lesson</title>' +
        '<link rel="icon" href="data:,">' +
        '</head><body><h1>A lesson</h1>\n' +
        made.map((s) => '<p>' + s.program + ':</p>\n' + s.code + '\n').join('') +
        '</body></html>\n';
      fs.writeFileSync(path.join(folder, 'course.html'), html);
      const course = fromDisk
        ? 'file://' + folder + '/course.html'
        : 'http://127.0.0.1:' + courses.address().port + '/course.html';
      await page.goto(course);
      const frames = [];
      for (const s of made) {
        const start = Date.now();
        let frame;
        while (!(frame = page.frames().find((f) => f.url().includes('/' + s.program + '.html'))))
          if (Date.now() - start > 20000) throw new Error('no frame of ' + s.program);
          else await pause(50);
        await until(frame, waitingOrOver);
        frames.push(frame);
      }
      for (const [k, frame] of frames.entries()) {
        const s = made[k];
        const what = s.program + ' in a frame ' + where;
        // In sight: a frame out of sight draws nothing.
        await page.evaluate((k) => document.querySelectorAll('iframe')[k].scrollIntoView(), k);
        await drawn(frame);
        const shown = await frame.evaluate(framedPage);
        if (shown.hidden.length || shown.missing.length)
          problems.push(what + ': shows ' + shown.hidden + ', lacks ' + shown.missing);
        if (shown.full !== shown.link || shown.target !== '_blank')
          problems.push(what + ': Open in full goes to ' + shown.full + ', not ' + shown.link);
        if (shown.room !== s.height || shown.height > shown.room)
          problems.push(what + ': ' + shown.height + ' px high in ' + shown.room + ' px');
        problems.push(...(await againstNative(s.program, s.clock, await runState(frame), what)));
      }
      // Typed at inside the frames: tlunit's last answers, to the end of its run.
      const [tlunit, ptrain] = frames;
      await page.evaluate(() => document.querySelector('iframe').scrollIntoView());
      await (await tlunit.$('#terminal')).click();
      for (const key of ['1', 'Enter', '1', '.', '5', 'Enter']) {
        await until(tlunit, waitingOrOver);
        await support.press(page, key);
      }
      await until(tlunit, over);
      const typed = await runState(tlunit);
      problems.push(...(await againstNative('tlunit', 0, typed, 'tlunit typed ' + where)));
      if (typed.status !== 0) problems.push('tlunit typed ' + where + ': status ' + typed.status);
      // ptrain: the key row's Right and a key typed, then Stop, and Run again.
      await page.evaluate(() => document.querySelectorAll('iframe')[1].scrollIntoView());
      const first = await runState(ptrain);
      await (await ptrain.$('#show-keys')).click();
      await (await ptrain.$('#keys button[aria-label="Right"]')).click();
      await until(ptrain, () => neuroPage.presses().length === 18 && neuroPage.waiting);
      await (await ptrain.$('#terminal')).click();
      await support.press(page, 'x');
      await until(ptrain, () => neuroPage.presses().length === 19 && neuroPage.waiting);
      const keyed = await runState(ptrain);
      if (keyed.presses.slice(-2).join('|') !== '\x1b[C|x')
        problems.push('ptrain keyed ' + where + ': ' + JSON.stringify(keyed.presses.slice(-2)));
      problems.push(...(await againstNative('ptrain', 0, keyed, 'ptrain keyed ' + where)));
      await (await ptrain.$('#stop')).click();
      await until(ptrain, over, 5000);
      if ((await runState(ptrain)).status !== 130) problems.push('ptrain: Stop in its frame');
      await (await ptrain.$('#again')).click();
      await until(ptrain, () => neuroPage.waiting && neuroPage.presses().length === 17);
      if ((await runState(ptrain)).screen !== first.screen)
        problems.push('ptrain: Run again in its frame shows another run');
      // The frames 320 pixels wide: nothing wider than the frame, the lines in the box.
      await page.evaluate(() =>
        document.querySelectorAll('iframe').forEach((f) => (f.width = 320)),
      );
      await pause(300);
      for (const [k, frame] of frames.entries()) {
        const { widest } = await frame.evaluate(support.textEdges);
        const fit = await frame.evaluate(() => {
          const page = document.scrollingElement;
          const box = document.getElementById('terminal').getBoundingClientRect();
          return { wide: page.scrollWidth, room: page.clientWidth, box: box.right };
        });
        fit.widest = widest;
        if (fit.wide > fit.room || fit.box > fit.room || fit.widest > fit.box + 0.5)
          problems.push(made[k].program + ' in 320 px ' + where + ': ' + JSON.stringify(fit));
      }
    }
  } finally {
    courses.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
  problems.push(...courses.missing.map((m) => 'the course server was asked for ' + m));
  return problems;
}

// ---- Present ---------------------------------------------------------------------------------

// ptrain's and-function in twelve steps: the responses' line (0 0 0 1 and Enter, 8 key
// presses), the key 1, the weights' line (6), the factor's line (2), then eight keys, one a
// step at the key reads after the patterns.  The key presses typed after each step:
const PRESENTED = link('ptrain', 0, '0 0 0 1\n10 0 0\n1\n' + 'x'.repeat(8)) + '&present=1';
const TYPED = [0, 8, 9, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25];

// The ways to step: a control clicked or a key pressed, and the step each leads to.
const fullWalk = [
  ...[
    '#present-next',
    ' ',
    'ArrowRight',
    'PageDown',
    '#present-next',
    ' ',
    'ArrowRight',
    '#present-next',
    ' ',
    'ArrowRight',
    '#present-next',
    ' ',
  ].map((how, k) => [how, k + 1]),
  ['ArrowLeft', 11],
  ['#present-back', 10],
  ['PageUp', 9],
  ['Home', 0],
  ['End', 12],
];
const shortWalk = [
  ['#present-next', 1],
  [' ', 2],
  ['ArrowLeft', 1],
  ['#present-end', 12],
];

async function presentProblems(page, origin, walk) {
  const problems = [];
  const at = async (steps, what) => {
    await until(page, (k) => neuroPage.present.at === k && neuroPage.waiting, 60000, steps);
    const got = await runState(page);
    const shown = await page.evaluate(() => document.getElementById('present-step').textContent);
    const total = await page.evaluate(() => neuroPage.present.total);
    if (got.presses.length !== TYPED[steps])
      problems.push(what + ': ' + got.presses.length + ' key presses, not ' + TYPED[steps]);
    if (shown !== 'step ' + steps + ' of 12' || total !== 12)
      problems.push(what + ': "' + shown + '", the link of ' + total + ' steps');
    problems.push(...(await againstNative('ptrain', 0, got, what)));
  };
  await page.goto(origin + PRESENTED);
  await until(page, () => window.neuroPage && neuroPage.present && neuroPage.present.total);
  await at(0, 'at the start');
  for (const [how, steps] of walk) {
    if (how.startsWith('#')) await page.click(how);
    else await page.keyboard.press(how);
    await at(steps, how + ' to step ' + steps);
  }
  // What is typed in the terminal becomes the next step, and the link follows.
  await page.click('#terminal');
  await support.press(page, 'x');
  await until(page, () => neuroPage.present.at === 13 && neuroPage.waiting);
  await pause(400); // the address follows a few times a second
  const typed = await page.evaluate(() => ({
    href: location.href,
    link: neuroPage.link(),
    shown: document.getElementById('present-step').textContent,
  }));
  const input = encodeURIComponent('0 0 0 1\n10 0 0\n1\n' + 'x'.repeat(9));
  if (!typed.link.endsWith('&input=' + input) || !typed.href.endsWith(input + '&present=1'))
    problems.push('typed: the link ' + typed.link + ', the address ' + typed.href);
  if (typed.shown !== 'step 13 of 13') problems.push('typed: "' + typed.shown + '"');
  await page.click('#present-back');
  await until(page, () => neuroPage.present.at === 12 && neuroPage.waiting);
  problems.push(...(await againstNative('ptrain', 0, await runState(page), 'typed, then Back')));
  return problems;
}

// ---- Pictures to slides --------------------------------------------------------------------

const costs = asInput(stepnetCosts);
const patterns = asInput(recallPatterns);
const pictured = [
  ['tlunit', 0, '1\n1\n1.5\n'],
  ['ptrain', 0, '0 0 0 1\n10 0 0\n1\n' + 'x'.repeat(24)],
  ['sigmoid', 0, '2\n'],
  ['slopetab', 0, '0.01\n'],
  ['xornet', 1, '2\n5\n'],
  ['annealnet', 1700000000, costs],
  ['stepnet', 1700000000, costs],
  ['gradenet', 1700000000, costs],
  ['recallnet', 12345, patterns],
];
const TAGS = ['circle', 'rect', 'line', 'path', 'text', 'image'];
// How much of a saved SVG may differ from the page's picture: a chart also where its legend
// shows the values at the cursor ("--"), which the copy leaves out.
const UNLIKE = { svg: 0.01, chart: 0.03, canvas: 0.01 };

// The line vertices that a chart's series must have, from the values the page's pictures
// read: one for each value a series draws (a finite one; on the log scale above 0).
const finite = (v) => typeof v === 'number' && Number.isFinite(v);
const chartVertices = {
  sigmoid: (d) => d.rows.filter((r) => finite(r[1])).length,
  slopetab: (d) =>
    d.rows.filter((r) => finite(r[2])).length +
    d.rows.filter((r) => finite(r[3])).length +
    d.rows.filter((r) => finite(r[2]) && finite(r[3])).length,
  xornet: (d) => d.passes.filter((p) => finite(p[4]) && p[4] > 0).length + d.passes.length,
};

// The points that a chart shows, where it shows points: sigmoid's curve, slopetab's two
// slopes.
const chartPoints = {
  sigmoid: chartVertices.sigmoid,
  slopetab: (d) =>
    d.rows.filter((r) => finite(r[2])).length + d.rows.filter((r) => finite(r[3])).length,
  xornet: () => 0,
};

// The share of a saved SVG, drawn alone at the size of a screenshot of the page's picture,
// that differs from the screenshot, in a blank page: of its squares of 4 × 4 pixels, those
// whose mean colour differs by more than 48 (in the sum of the three) from that of every
// square of the screenshot a pixel or none away.  So neither the ways of smoothing the edge
// of a line or a letter nor the half pixel that a screenshot rounds away count.
const unlike = ([svgText, shot]) =>
  new Promise((done) => {
    const [a, b] = [new Image(), new Image()];
    let loaded = 0;
    const compare = () => {
      if (++loaded < 2) return;
      const [w, h] = [b.width, b.height];
      const pixels = (img) => {
        const c = document.createElement('canvas');
        [c.width, c.height] = [w, h];
        const g = c.getContext('2d');
        g.fillStyle = '#fff';
        g.fillRect(0, 0, w, h);
        g.drawImage(img, 0, 0, w, h);
        return g.getImageData(0, 0, w, h).data;
      };
      const [p, q] = [pixels(a), pixels(b)];
      const mean = (d, x, y, c) => {
        let m = 0;
        for (let dy = 0; dy < 4; dy++)
          for (let dx = 0; dx < 4; dx++) m += d[((y + dy) * w + x + dx) * 4 + c] / 16;
        return m;
      };
      let squares = 0,
        differ = 0;
      for (let y = 1; y + 5 <= h; y += 4)
        for (let x = 1; x + 5 <= w; x += 4) {
          const own = [0, 1, 2].map((c) => mean(p, x, y, c));
          let least = Infinity;
          for (const dy of [-1, 0, 1])
            for (const dx of [-1, 0, 1]) {
              let sum = 0;
              for (let c = 0; c < 3; c++) sum += Math.abs(own[c] - mean(q, x + dx, y + dy, c));
              least = Math.min(least, sum);
            }
          squares++;
          if (least > 48) differ++;
        }
      done(differ / squares);
    };
    a.onload = b.onload = compare;
    a.onerror = b.onerror = () => done(NaN);
    a.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svgText);
    b.src = 'data:image/png;base64,' + shot;
  });

// The pictures of the page, as it shows them: each one's name, its size, the marks of one
// drawn in SVG by kind, and whether it is a chart or a canvas.
const pagePictures = (tags) =>
  [...document.querySelectorAll('#pictures .np-figure')].map((f) => {
    const art = f.querySelector('.np-art');
    const shown =
      art.querySelector('.uplot') || art.querySelector('canvas') || art.querySelector('svg');
    const box = shown.getBoundingClientRect();
    const marks = {};
    if (shown.localName === 'svg')
      for (const t of tags) marks[t] = shown.querySelectorAll(t).length;
    return {
      name: f.dataset.picture,
      width: Math.round(box.width),
      height: Math.round(box.height),
      kind:
        shown.localName === 'svg' ? 'svg' : shown.classList.contains('uplot') ? 'chart' : 'canvas',
      marks,
    };
  });

// A saved SVG read as XML in a blank page: whether it parses, its root, its size, every
// reference it makes, its marks by kind (the white ground apart), the vertices of its
// series' lines and its points, and the marks that carry no paint of their own.
const readSvg = ([text, tags]) => {
  const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
  const root = doc.documentElement;
  const refs = [];
  for (const e of doc.querySelectorAll('*'))
    for (const a of e.attributes) {
      if (/href$/.test(a.name)) refs.push(a.value);
      refs.push(...(a.value.match(/url\([^)]*\)/g) || []));
    }
  const marks = {};
  for (const t of tags) marks[t] = doc.querySelectorAll(t + ':not(.np-ground)').length;
  const vertices = [...doc.querySelectorAll('path.np-series')]
    .map((p) => (p.getAttribute('d').match(/[ML]/g) || []).length)
    .reduce((a, b) => a + b, 0);
  const unpainted = [...doc.querySelectorAll('rect, circle, line, path, text')].filter(
    (e) => !e.closest('clipPath') && !e.hasAttribute('fill') && !e.hasAttribute('stroke'),
  ).length;
  return {
    error: doc.querySelector('parsererror') ? doc.querySelector('parsererror').textContent : null,
    root: root.namespaceURI + ' ' + root.localName,
    width: +root.getAttribute('width'),
    height: +root.getAttribute('height'),
    refs,
    ids: [...doc.querySelectorAll('[id]')].map((e) => e.id),
    outside: doc.querySelectorAll('script, foreignObject, style, link').length,
    marks,
    vertices,
    points: doc.querySelectorAll('circle.np-point').length,
    targets: [...doc.querySelectorAll('circle')].filter((c) => c.getAttribute('fill') === '#111')
      .length,
    unpainted,
  };
};

function svgProblems(what, svg, shown, data, program) {
  const problems = [];
  const say = (p) => problems.push(what + ': ' + p);
  if (svg.error) say('not well-formed XML: ' + svg.error.slice(0, 200));
  if (svg.root !== 'http://www.w3.org/2000/svg svg') say('its root is ' + svg.root);
  if (svg.width !== shown.width || svg.height !== shown.height)
    say(`${svg.width} × ${svg.height}, the page's picture ${shown.width} × ${shown.height}`);
  if (svg.outside) say('a script, a style sheet or foreign content');
  for (const ref of svg.refs) {
    const inside = /^url\(#(.+)\)$/.exec(ref) || /^#(.+)$/.exec(ref);
    if (inside ? !svg.ids.includes(inside[1]) : !/^data:image\/png;base64,/.test(ref))
      say('a reference outside it: ' + ref.slice(0, 80));
  }
  if (svg.unpainted) say(svg.unpainted + ' marks without their own fill or stroke');
  if (shown.kind === 'svg') {
    for (const t of TAGS)
      if (svg.marks[t] !== shown.marks[t])
        say(`${svg.marks[t]} ${t} marks, the page's picture ${shown.marks[t]}`);
  } else if (shown.kind === 'chart') {
    const want = chartVertices[program](data);
    if (svg.vertices !== want) say(svg.vertices + ' vertices of its series, not ' + want);
    // Points where uPlot shows them, which it does where they are far enough apart.
    if (svg.points && svg.points !== chartPoints[program](data)) say(svg.points + ' points');
    if (!svg.marks.text) say('no text: no axes');
  } else {
    // xornet's map: the field, its frame, the four XOR points (two of them 1), their values.
    const weights = Object.values(data.weights || {});
    if (weights.length !== 9 || !weights.every(finite)) say('drawn without nine weights');
    const m = svg.marks;
    if (m.image !== 1 || m.circle !== 4 || m.text !== 4 || svg.targets !== 2 || m.rect !== 1)
      say('the marks ' + JSON.stringify(m) + ', ' + svg.targets + ' targets');
  }
  return problems;
}

async function picturesProblems(page, base, b) {
  await support.allowDownloads(b, page);
  const blank = await page.browserContext().newPage();
  const problems = [];
  try {
    for (const [i, [program, clock, input]] of pictured.entries()) {
      await page.bringToFront(); // a page behind another draws nothing
      await page.goto(base[i % 2] + link(program, clock, input));
      await until(page, over);
      await drawn(page);
      const shown = await page.evaluate(pagePictures, TAGS);
      const data = await page.evaluate(() => neuroPage.pictureData());
      // Saved from the page, in front: a page behind another draws nothing.
      const saved = [];
      for (const [k, picture] of shown.entries()) {
        const name = program + '-clock-' + clock + '-' + picture.name;
        const buttons = await page.$$(`#pictures .np-figure:nth-of-type(${k + 1}) .np-save button`);
        await buttons[0].click();
        const svgText = (await support.downloaded(b.downloads, name + '.svg')).toString('utf8');
        await buttons[1].click();
        const png = await support.downloaded(b.downloads, name + '.png');
        const art = await page.$(`#pictures .np-figure:nth-of-type(${k + 1}) .np-art`);
        const drawing = await art.$('.uplot, canvas, svg');
        const shot = Buffer.from(await drawing.screenshot()).toString('base64');
        saved.push([name, picture, svgText, png, shot]);
      }
      // Read in a page of their own.
      for (const [name, picture, svgText, png, shot] of saved) {
        if (!svgText.startsWith('<?xml version="1.0" encoding="UTF-8"?>\n<svg'))
          problems.push(name + '.svg: ' + JSON.stringify(svgText.slice(0, 60)));
        const svg = await blank.evaluate(readSvg, [svgText, TAGS]);
        problems.push(...svgProblems(name + '.svg', svg, picture, data, program));
        const image = await support.decodePng(blank, png);
        if (image.width !== 2 * picture.width || image.height !== 2 * picture.height)
          problems.push(
            `${name}.png: ${image.width} × ${image.height}, the picture's size twice ` +
              `${2 * picture.width} × ${2 * picture.height}`,
          );
        if (!(image.ink > 0.01)) problems.push(name + '.png: blank');
        const differ = await blank.evaluate(unlike, [svgText, shot]);
        console.log(
          '# ' + name + ': ' + (100 * differ).toFixed(2) + "% of it unlike the page's picture",
        );
        if (!(differ < UNLIKE[picture.kind]))
          problems.push(
            `${name}.svg: ${(100 * differ).toFixed(1)}% of it unlike the page's picture`,
          );
        // The SVG opened alone in the browser shows the picture (in front: a page behind
        // another may never give its screenshot).
        await blank.bringToFront();
        await blank.goto('file://' + path.join(b.downloads, name + '.svg'));
        const clip = { x: 0, y: 0, width: svg.width, height: svg.height };
        const alone = await blank.screenshot({ clip });
        await blank.goto('about:blank');
        if (!((await support.decodePng(blank, alone)).ink > 0.01))
          problems.push(name + '.svg opened alone is blank');
      }
      if (shown.length !== (program === 'xornet' ? 3 : 1))
        problems.push(program + ': ' + shown.length + ' pictures');
    }
  } finally {
    await blank.close();
    await page.bringToFront();
  }
  return problems;
}

// ---- Compare ---------------------------------------------------------------------------------

// sigmoid with gain 2 at clock 0, whose screen is 24 lines: the two lines of its question,
// the echo of 2, and the rows for x = -5 to 5, line 4 to line 24 (x = -1 is line 12: "IN=
// -1.00 OUT=0.1192 |     +", its last digit in column 20; line 5 is "IN= -4.50 OUT=0.0001
// |+", 23 characters, as is line 7; line 1, "The gain of the sigmoid function is k.", 38).
const lines = (t) => t.split('\n');
const joined = (ls) => ls.join('\n');
const compareCases = [
  ['the same text', (t) => t, false, 'The same: all 24 lines.', 0, 0],
  [
    'one digit changed',
    (t) => t.replace('OUT=0.1192', 'OUT=0.1193'),
    false,
    '1 line differs; first at line 12, column 20: 3 in the text, 2 on the screen.',
    1,
    1,
  ],
  [
    'a missing line (x = -2)',
    (t) => joined(lines(t).filter((l, k) => k !== 9)),
    false,
    '1 line differs; first at line 10: a line of the screen that the text lacks.',
    1,
    0,
  ],
  [
    'an extra line after x = -1.5',
    (t) => joined([...lines(t).slice(0, 11), 'IN= -1.25 OUT=0.0759 |   +', ...lines(t).slice(11)]),
    false,
    '1 line differs; first at line 12: a line of the text that the screen lacks.',
    0,
    0,
  ],
  ['CRLF line ends', (t) => t.replace(/\n/g, '\r\n'), false, 'The same: all 24 lines.', 0, 0],
  [
    'CRLF line ends, exact',
    (t) => t.replace(/\n/g, '\r\n'),
    true,
    '24 lines differ; first at line 1, column 39: a carriage return in the text, ' +
      'the end of the line on the screen.',
    24,
    24,
  ],
  [
    'blanks at the ends of lines 5 and 7',
    (t) => joined(lines(t).map((l, k) => (k === 4 ? l + '  ' : k === 6 ? l + '\t' : l))),
    false,
    'The same: all 24 lines.',
    0,
    0,
  ],
  [
    'blanks at the ends of lines 5 and 7, exact',
    (t) => joined(lines(t).map((l, k) => (k === 4 ? l + '  ' : k === 6 ? l + '\t' : l))),
    true,
    '2 lines differ; first at line 5, column 24: a blank in the text, the end of the line on ' +
      'the screen.',
    2,
    2,
  ],
  [
    'a text from line 10 on, one digit changed in its line 3',
    (t) => joined(lines(t).slice(9)).replace('OUT=0.1192', 'OUT=0.1193'),
    false,
    'Set against the screen from its line 10: 1 line differs; first at line 3, column 20: ' +
      '3 in the text, 2 on the screen.',
    1,
    1,
  ],
];

// Text pasted into Compare's box, empty first, as the browser pastes the clipboard.
async function pasteToCompare(page, text) {
  await page.evaluate(() => {
    const box = document.getElementById('compare-text');
    box.value = '';
    box.focus();
  });
  await support.paste(page, text, { into: '#compare-text', hook: 'pasteToCompare' });
}

async function compareProblems(page, origin) {
  const problems = [];
  await page.goto(origin + link('sigmoid', 0, '2\n'));
  await until(page, over);
  const got = await runState(page);
  const want = await support.runNative(native, 'sigmoid', 0, got.presses);
  // The pasted texts are made from the native program's screen, as a terminal shows it.
  const text = want.screen.replace('\x1b[H\x1b[2J', '').replace(/\r\n/g, '\n');
  const requests = [];
  const record = (r) => requests.push(r.url());
  page.on('request', record);
  await page.click('#compare');
  for (const [name, make, exact, summary, marked, cells] of compareCases) {
    if ((await page.$eval('#compare-exact', (e) => e.checked)) !== exact)
      await page.click('#compare-exact');
    await pasteToCompare(page, make(text));
    await pause(100);
    const seen = await page.evaluate(() => ({
      summary: document.getElementById('compare-summary').textContent,
      items: document.querySelectorAll('#compare-list li').length,
      marked: [
        ...document.querySelectorAll(
          '.xterm-decoration.compare-line, .xterm-decoration.compare-missing',
        ),
      ].filter((e) => e.getClientRects().length).length,
      cells: [...document.querySelectorAll('.xterm-decoration.compare-cell')].filter(
        (e) => e.getClientRects().length,
      ).length,
    }));
    if (seen.summary !== summary) problems.push(name + ': "' + seen.summary + '"');
    if (seen.marked !== marked || seen.cells !== cells)
      problems.push(name + `: ${seen.marked} lines and ${seen.cells} characters marked`);
  }
  // Nothing of a pasted text leaves its box: no request, no storage, not in the address, and
  // gone after a reload.
  const secret = 'a text of the teacher ' + process.pid;
  await pasteToCompare(page, secret + '\n' + text);
  await pause(400);
  const kept = await page.evaluate(() => ({
    href: location.href,
    link: neuroPage.link(),
    stored: JSON.stringify({ ...localStorage }) + JSON.stringify({ ...sessionStorage }),
  }));
  page.off('request', record);
  if (requests.length) problems.push('requests while comparing: ' + requests.join(', '));
  if (Object.values(kept).some((v) => String(v).includes(secret)))
    problems.push('the text was kept: ' + JSON.stringify(kept).slice(0, 300));
  await page.reload();
  await until(page, over);
  if (await page.$eval('#compare-text', (e) => e.value))
    problems.push('the text is back after a reload');
  return problems;
}

// ---- The run of the checks -------------------------------------------------------------------

support.main(() =>
  support.pagesTest(
    browserName,
    site,
    'teaching checks',
    async ({ b, page, base, report: all }) => {
      const report = { check: (name, f) => (!only || name.includes(only)) && all.check(name, f) };
      await report.check(
        'Embed: two runs in a course page from disk and from another server, replayed and typed at in their frames',
        () => embedProblems(page, base),
      );
      await report.check('Present: a 12-step ptrain link step by step from disk', () =>
        presentProblems(page, base[0], fullWalk),
      );
      await report.check('Present: the same link from a server', () =>
        presentProblems(page, base[1], shortWalk),
      );
      await report.check('every picture of every program saved as SVG and as PNG', () =>
        picturesProblems(page, base, b),
      );
      for (const origin of base)
        await report.check(
          'Compare: the table of texts set against a run ' +
            (origin.startsWith('file') ? 'from disk' : 'from a server'),
          () => compareProblems(page, origin),
        );
    },
    { clip: 1200 },
  ),
);
