// SPDX-License-Identifier: MIT
// The pictures beside the terminal, in headless Chromium: for one session of each program
// (and a few that end at a fault), the values that the pictures read equal the values that
// this test reads from the same transcript by its own simple parse, and the figures shown
// from the worked examples; every picture is non-blank; the control hides them from the
// keyboard; a narrow screen keeps them inside the page; xornet's 32767 passes are read fast.
//
//   node tests/web/pictures_test.mjs [BUILD_DIR] [MODULE]
//
// Needs the release build (BUILD_DIR, default build/release, with its clock stand-in
// tests/libfakeclock.so), a program's module of the web build, whose number reader the
// pictures read the typed costs with (MODULE, default build/web/stepnet/stepnet.js),
// Debian's chromium at /usr/bin/chromium (or CHROMIUM), and puppeteer-core and uplot in
// the repository's node_modules. Screenshots go to BUILD_DIR/pictures-screenshots (or
// PICTURES_SCREENSHOTS); with PICTURES_DOCS=docs/pictures one picture of each kind is
// written there for the README.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { read, fault } from './transcript_reading.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(root, process.argv[2] || process.env.BUILD_DIR || 'build/release');
const module = path.resolve(root, process.argv[3] || 'build/web/stepnet/stepnet.js');
const shots = path.resolve(
  process.env.PICTURES_SCREENSHOTS || path.join(build, 'pictures-screenshots'),
);
const docs = process.env.PICTURES_DOCS ? path.resolve(process.env.PICTURES_DOCS) : null;
const require = createRequire(path.join(root, 'package.json'));
const support = require('./tests/web/support.js');
const { stepnetCosts, recallPatterns, asInput } = require('./tests/web/sessions.js');

// ---- the native programs give the transcripts ----------------------------------------------

// Runs a program with its answers on standard input and its two output streams merged, as
// the terminal shows them (a redirected standard output is written at the end or at a fault).
function run(program, input, clock) {
  const clockWords =
    clock === undefined
      ? []
      : ['-c', String(clock), '-s', path.join(build, 'tests/libfakeclock.so')];
  const launcher = path.join(root, 'tests', 'support', 'with_clock');
  const exe = path.join(build, program, program);
  const r = spawnSync('/bin/sh', ['-c', '"$@" 2>&1', 'sh', launcher, ...clockWords, exe], {
    input: Buffer.from(input, 'latin1'),
    maxBuffer: 1 << 26,
  });
  assert.equal(r.error, undefined, `${program} did not run`);
  return { text: r.stdout.toString('latin1'), status: r.status };
}

// ---- the sessions ------------------------------------------------------------------------

const costs = asInput(stepnetCosts);
const keys = (n) => 'x\n'.repeat(n);
const patterns = asInput(recallPatterns);

// The and-function from weights 0 0 0 with factor 1, pass by pass: [x1, x2, response,
// weights after the change or null]; the correct responses are 0 0 0 1.
const andPasses = [
  [0, 0, 1, [0, 0, -1]],
  [0, 1, 0, null],
  [1, 0, 0, null],
  [1, 1, 0, [1, 1, 0]],
  [0, 0, 1, [1, 1, -1]],
  [0, 1, 1, [1, 0, -2]],
  [1, 0, 0, null],
  [1, 1, 0, [2, 1, -1]],
  [0, 0, 0, null],
  [0, 1, 1, [2, 0, -2]],
  [1, 0, 1, [1, 0, -3]],
  [1, 1, 0, [2, 1, -2]],
  [0, 0, 0, null],
  [0, 1, 0, null],
  [1, 0, 1, [1, 1, -3]],
  [1, 1, 0, [2, 2, -2]],
  [0, 0, 0, null],
  [0, 1, 1, [2, 1, -3]],
  [1, 0, 0, null],
  [1, 1, 1, null],
  [0, 0, 0, null],
  [0, 1, 0, null],
  [1, 0, 0, null],
  [1, 1, 1, null],
];

// The rows of the logistic function for the gain 1: OUT for x = -5, -4.5, ..., 5.
const gainOne = [
  0.0067, 0.011, 0.018, 0.0293, 0.0474, 0.0759, 0.1192, 0.1824, 0.2689, 0.3775, 0.5, 0.6225, 0.7311,
  0.8176, 0.8808, 0.9241, 0.9526, 0.9707, 0.982, 0.989, 0.9933,
];
const inputs = Array.from({ length: 21 }, (_, k) => -5 + k / 2);

// The same run as a terminal shows it: the screen cleared first, every line ended by a
// carriage return and a line feed, and each answer echoed after the prompt that took it.
const onScreen = (answers) => (t) => {
  let k = 0;
  const text = t.replace(
    /(Please enter [^:]*: |What are the costs for row \d\?\n)/g,
    (p) => p + answers[k++] + '\n',
  );
  return '\x1b[H\x1b[2J' + text.replace(/\n/g, '\r\n');
};

// A run that stops at the fault Domain before anything is drawn: the values read(d) of
// the pictures are `values`, and a note says why.
const stopsAtDomain = (read, values) => (d, note) => {
  assert.deepEqual([...read(d), d.fault], [...values, 'Domain']);
  assert.match(note, /fault/);
};

const sessions = [
  {
    name: 'tlunit-and',
    program: 'tlunit',
    input: '1\n1\n1.5\n',
    docs: ['tlunit'],
    example: (d) =>
      assert.deepEqual(d, {
        w1: 1,
        w2: 1,
        T: 1.5,
        rows: [
          [0, 0, 0],
          [0, 1, 0],
          [1, 0, 0],
          [1, 1, 1],
        ],
        fault: null,
        status: 0,
      }),
  },
  {
    name: 'tlunit-on-screen',
    program: 'tlunit',
    input: '1\n1\n1.5\n',
    screen: onScreen(['1', '1', '1.5']),
    example: (d) =>
      assert.deepEqual(
        d.rows.map((r) => r[2]),
        [0, 0, 0, 1],
      ),
  },
  {
    name: 'tlunit-float-sum',
    program: 'tlunit',
    input: '0.1\n0.2\n0.3\n',
    example: (d, note) => {
      assert.deepEqual(d.rows[3], [1, 1, 0]);
      assert.match(note, /\(1, 1\): the table gives 0/);
    },
  },
  {
    name: 'tlunit-infinite-weight',
    program: 'tlunit',
    input: '1e39\n1\n1\n',
    example: (d, note) => {
      assert.equal(d.w1, '+INF');
      assert.deepEqual(d.rows, []);
      assert.equal(d.fault, 'Domain');
      assert.match(note, /w1 is \+INF/);
      assert.match(note, /fault/);
    },
  },
  {
    name: 'ptrain-and',
    program: 'ptrain',
    input: '0 0 0 1\n1\n0 0 0\n1\n' + keys(24),
    docs: ['ptrain'],
    example: (d) => {
      assert.deepEqual(
        d.steps,
        andPasses.map(([x1, x2, r, w]) => [x1, x2, r, x1 & x2, w]),
      );
      assert.deepEqual(
        [d.initial, d.final, d.responses],
        [
          [0, 0, 0],
          [2, 1, -3],
          [0, 0, 0, 1],
        ],
      );
    },
  },
  {
    name: 'ptrain-random',
    program: 'ptrain',
    input: '0 1 1 1\n2\n0.5\n' + keys(40),
    clock: 12345,
    example: (d) => assert.deepEqual(d.initial, [0.996, 0.921, 0.301]),
  },
  {
    name: 'sigmoid-gain-1',
    program: 'sigmoid',
    input: '1\n',
    docs: ['sigmoid'],
    example: (d) =>
      assert.deepEqual(
        d.rows,
        inputs.map((x, k) => [x, gainOne[k]]),
      ),
  },
  {
    name: 'sigmoid-gain-200',
    program: 'sigmoid',
    input: '200\n',
    example: (d, note) => {
      assert.equal(d.rows.length, 21);
      assert.match(note, /^3 rows came after "exp: OVERFLOW error"/);
    },
  },
  {
    name: 'sigmoid-infinite-gain',
    program: 'sigmoid',
    input: '1e39\n',
    example: (d, note) => {
      assert.equal(d.rows.length, 10);
      assert.equal(d.fault, 'Domain');
      assert.match(note, /11 of the 21 rows are missing/);
    },
  },
  {
    name: 'slopetab-0.01',
    program: 'slopetab',
    input: '0.01\n',
    docs: ['slopetab'],
    example: (d) => {
      assert.equal(d.h, 0.01);
      const at = (x) => d.rows.find((r) => r[0] === x);
      for (const [x, slope, closed] of [
        [-5, 0.0067, 0.0066],
        [-1, 0.1971, 0.1966],
        [0, 0.25, 0.25],
        [0.5, 0.2347, 0.235],
        [2, 0.1046, 0.105],
        [3, 0.045, 0.0452],
        [5, 0.0066, 0.0066],
      ])
        assert.deepEqual(at(x).slice(2), [slope, closed]);
    },
  },
  {
    name: 'slopetab-zero-step',
    program: 'slopetab',
    input: '0\n',
    example: (d, note) => {
      assert.deepEqual([d.h, d.rows, d.fault, d.status], [0, [], 'Domain', 1]);
      assert.match(note, /Domain/);
    },
  },
  {
    name: 'xornet-5',
    program: 'xornet',
    input: '2\n5\n',
    clock: 1,
    example: (d) => {
      assert.deepEqual(d.passes, [
        [1, 0, 0, 0.99166, 0.99834],
        [2, 0, 1, 0.99375, 0.89851],
        [3, 1, 0, 0.99489, 0.80866],
        [4, 0, 0, 0.99151, 0.8261],
        [5, 1, 1, 0.99707, 0.84291],
      ]);
      assert.deepEqual(d.weights, {
        w03: -1.53589,
        w13: -4.1,
        w23: -3.83,
        w04: -3.70811,
        w14: 1.55536,
        w24: 0.94536,
        w05: 4.78121,
        w35: -0.85585,
        w45: 4.47786,
      });
    },
  },
  {
    name: 'xornet-3000',
    program: 'xornet',
    input: '2\n3000\n',
    clock: 1,
    docs: ['xornet-error', 'xornet-network', 'xornet-map'],
    example: (d) => assert.equal(d.passes.length, 3000),
  },
  {
    name: 'xornet-nan-factor',
    program: 'xornet',
    input: '-NAN\n3\n',
    clock: 1,
    undrawn: [1, 2],
    example: (d, note) => {
      assert.deepEqual([d.passes.length, d.weights, d.fault], [1, null, 'Domain']);
      assert.match(note, /No output map/);
    },
  },
  {
    name: 'xornet-infinite-factor',
    program: 'xornet',
    input: '+INF\n5\n',
    clock: 1,
    undrawn: [1, 2],
    example: stopsAtDomain((d) => [d.passes, d.weights], [[], null]),
  },
  {
    name: 'annealnet',
    program: 'annealnet',
    input: costs,
    clock: 1700000000,
    example: (d) => assert.equal(d.total, 64.25),
  },
  {
    name: 'stepnet-live',
    program: 'stepnet',
    input: costs,
    clock: 1700000000,
    docs: ['assignment-live'],
    // The run seen during step 41: forty whole step lines and a part of the next.
    cut: (t) => t.slice(0, t.split('old x', 41).join('old x').length + 20),
    example: (d, note) => {
      assert.deepEqual([d.steps.length, d.final, d.status], [40, null, null]);
      assert.match(note, /^Step 40 of 250: unit x\d\d, activation -?\d/m);
    },
  },
  {
    name: 'stepnet',
    program: 'stepnet',
    input: costs,
    clock: 1700000000,
    docs: ['assignment-final'],
    example: (d) => {
      assert.deepEqual(d.steps.slice(0, 3), [
        [3, 2, 1, -156, 0],
        [1, 3, 0, -62, 0],
        [2, 3, 0, -113, 0],
      ]);
      assert.deepEqual(
        [d.final, d.total],
        [
          [
            [0, 0, 0, 1],
            [1, 0, 0, 0],
            [0, 0, 1, 0],
            [0, 1, 0, 0],
          ],
          65.75,
        ],
      );
    },
  },
  {
    name: 'stepnet-on-screen',
    program: 'stepnet',
    input: costs,
    clock: 1700000000,
    screen: onScreen(costs.split('\n')),
    example: (d) => assert.equal(d.total, 65.75),
  },
  {
    name: 'gradenet',
    program: 'gradenet',
    input: costs,
    clock: 1700000000,
    docs: ['gradenet'],
    example: (d, note) => {
      assert.deepEqual(d.final, [
        [1, 0, 0, 0],
        [0, 1, 0, 0],
        [0, 0, 1, 0],
        [0, 0, 0, 1],
      ]);
      assert.match(note, /Total cost 47\.0000/);
    },
  },
  {
    name: 'annealnet-zero-costs',
    program: 'annealnet',
    input: '0 0 0 0\n'.repeat(4),
    clock: 5,
    example: stopsAtDomain((d) => [d.steps, d.final], [[], null]),
  },
  {
    name: 'recallnet',
    program: 'recallnet',
    input: patterns,
    clock: 12345,
    docs: ['recallnet'],
    example: (d) => {
      assert.deepEqual(d.updates, [
        [0, 0, 1, 1, 0, 0, 1, 0, 6],
        [0, 0, 1, 1, 0, 0, 1, 0, 5],
        [0, 1, 1, 1, 0, 0, 1, 0, 2],
      ]);
      assert.deepEqual([d.final, d.equals], [[0, 1, 1, 1, 0, 0, 1, 0], 'A']);
    },
  },
  {
    name: 'recallnet-no-stable-state',
    program: 'recallnet',
    clock: 12345,
    input: '0 1 1 1 0 0 1 0\n1 0 0 1 1 200 0 1\n1 1 0 0 -200 -200 1 0\n0 1 1 1 0 0 1 0\n',
    example: (d, note) => {
      assert.deepEqual([d.updates.length, d.final, d.status], [62730, null, 2]);
      assert.match(note, /No stable state: the run stopped after 62730 updates\./);
    },
  },
];

// ---- the browser -------------------------------------------------------------------------

let browser, page;

before(async () => {
  fs.mkdirSync(shots, { recursive: true });
  if (docs) fs.mkdirSync(docs, { recursive: true });
  browser = await support.launch('chromium');
  page = await browser.browser.newPage();
  await page.setViewport({ width: 1200, height: 900 });
  page.on('pageerror', (e) => {
    throw e;
  });
  assert.ok(fs.existsSync(module), `no module at ${module}: build the web preset first`);
  const harness = pathToFileURL(path.join(root, 'web/pictures/harness.html'));
  harness.search = '?module=' + encodeURIComponent(pathToFileURL(module).href);
  await page.goto(harness.href);
  await support.until(page, () => window.NeuroPictures && window.uPlot && window.pictureModule);
});

after(async () => {
  await browser?.close();
});

// Feeds a run to fresh pictures: the answers, then the transcript in pieces of 1 to 97
// bytes (cut anywhere), then the status; returns data() after the next frame and the notes.
async function feed(program, input, text, status) {
  return page.evaluate(
    async ([program, input, text, status]) => {
      const box = document.getElementById('pictures');
      const p = window.NeuroPictures.create(program, box, window.pictureModule);
      p.input(input);
      let seed = 7;
      for (let at = 0; at < text.length;) {
        seed = (seed * 1103515245 + 12345) % 2147483648;
        const n = 1 + ((seed >> 8) % 97);
        p.output(text.slice(at, at + n));
        at += n;
      }
      if (status !== null) p.end(status);
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      return {
        data: p.data(),
        notes: [...box.querySelectorAll('.np-note')].map((n) => n.textContent),
      };
    },
    [program, input, text, status],
  );
}

// The share of pixels of a screenshot that are not the page's white.
const inked = (png) => support.inked(page, png);

for (const s of sessions) {
  test(`${s.name}: the pictures read what the transcript holds`, async () => {
    let { text, status } = run(s.program, s.input, s.clock);
    if (s.cut) [text, status] = [s.cut(text), null];
    const { data, notes } = await feed(
      s.program,
      s.input,
      s.screen ? s.screen(text) : text,
      status,
    );
    const expected = { ...read[s.program](text, s.input), fault: fault(text), status };
    assert.deepEqual(data, JSON.parse(JSON.stringify(expected)));
    s.example(data, notes.join('\n'));

    const box = await page.$('#pictures');
    await box.screenshot({ path: path.join(shots, s.name + '.png') });
    const figures = await page.$$('#pictures .np-figure');
    for (let k = 0; k < figures.length; k++) {
      const art = await figures[k].$('.np-art');
      if ((s.undrawn || []).includes(k)) {
        // a picture that the run cannot give: its note says why
        assert.equal(await art.evaluate((e) => e.childElementCount), 0);
        assert.notEqual(notes[k], '', `figure ${k + 1} of ${s.name} says nothing`);
        continue;
      }
      const png = await art.screenshot();
      assert.ok((await inked(png)) > 0.01, `figure ${k + 1} of ${s.name} is blank`);
      if (docs && s.docs && s.docs[k])
        await figures[k].screenshot({ path: path.join(docs, s.docs[k] + '.png') });
    }
  });
}

test("the assignment's picture reads the typed costs as the program's 16 reads store them", async () => {
  const none = [null, null, null, null];
  // The number reader's rules: an exponent without digits counts as 0, INF and NAN after
  // a sign, 10^39 or more an infinity; "+IN" stores nothing and the next read goes on at
  // the 5; a letter stops every later read; a last number may still be typed on.
  const cases = [
    [
      '1e 2.5E+1 -INF -NAN\n.5 +NAN 1e39 +IN5\n7 8 9 10\n11 12 13\n',
      [
        [1, 25, '-INF', '-NAN'],
        [0.5, '+NAN', '+INF', null],
        [5, 7, 8, 9],
        [10, 11, 12, 13],
      ],
    ],
    ['12 x 13\n', [[12, null, null, null], none, none, none]],
    ['12 13', [[12, null, null, null], none, none, none]],
    ['12 13 ', [[12, 13, null, null], none, none, none]],
  ];
  for (const [typed, costs] of cases) {
    const got = await page.evaluate((typed) => {
      const box = document.getElementById('pictures');
      const p = window.NeuroPictures.create('stepnet', box, window.pictureModule);
      p.input(typed);
      return p.data().costs;
    }, typed);
    assert.deepEqual(got, costs, JSON.stringify(typed));
  }
});

test('the control hides and shows the pictures from the keyboard', async () => {
  const { text, status } = run('recallnet', patterns, 12345);
  await feed('recallnet', patterns, text, status);
  const button = (name) => page.$(`::-p-aria([name="${name}"][role="button"])`);
  const shown = async () => (await page.$('#pictures .np-body')).isVisible();
  await (await button('Hide pictures')).focus();
  await page.keyboard.press('Enter');
  assert.equal(await shown(), false);
  assert.equal(
    await (await button('Show pictures')).evaluate((e) => e.getAttribute('aria-expanded')),
    'false',
  );
  const { text: t2, status: s2 } = run('sigmoid', '1\n');
  await feed('sigmoid', '1\n', t2, s2);
  assert.equal(await shown(), false, 'the next run keeps them hidden');
  await (await button('Show pictures')).focus();
  await page.keyboard.press(' ');
  assert.equal(await shown(), true);
  assert.ok(
    (await inked(await (await page.$('#pictures .np-art')).screenshot())) > 0.01,
    'drawn when shown again',
  );
});

test('on a narrow screen every picture stays inside the page', async () => {
  await page.setViewport({ width: 360, height: 800 });
  try {
    for (const [program, input, clock] of [
      ['xornet', '2\n300\n', 1],
      ['stepnet', costs, 1700000000],
      ['slopetab', '0.1\n'],
    ]) {
      const { text, status } = run(program, input, clock);
      await feed(program, input, text, status);
      const widest = await page.evaluate(() =>
        Math.max(
          ...[...document.querySelectorAll('#pictures *')].map(
            (e) => e.getBoundingClientRect().right,
          ),
        ),
      );
      assert.ok(widest <= 360.5, `${program}: a picture reaches ${widest} px on a 360 px screen`);
    }
  } finally {
    await page.setViewport({ width: 1200, height: 900 });
  }
});

test('xornet: 32767 passes, 1.7 MB in pass-line pieces, read in well under half a second', async () => {
  const { text, status } = run('xornet', '1 32767\n', 1);
  assert.ok(text.length > 1.7e6);
  const r = await page.evaluate(
    async ([text, status]) => {
      const box = document.getElementById('pictures');
      const p = window.NeuroPictures.create('xornet', box, window.pictureModule);
      p.input('1 32767\n');
      const start = performance.now();
      for (let at = 0; at < text.length; at += 53) p.output(text.slice(at, at + 53));
      p.end(status);
      const fed = performance.now() - start;
      const t = performance.now();
      p.draw();
      const drawn = performance.now() - t;
      const d = p.data();
      return {
        fed,
        drawn,
        passes: d.passes.length,
        last: d.passes[d.passes.length - 1],
        weights: d.weights !== null,
      };
    },
    [text, status],
  );
  const expected = read.xornet(text);
  assert.deepEqual([r.passes, r.last, r.weights], [32767, expected.passes[32766], true]);
  assert.ok(r.fed < 500, `feeding took ${r.fed.toFixed(0)} ms`);
  assert.ok(r.drawn < 500, `drawing took ${r.drawn.toFixed(0)} ms`);
  console.log(
    `# xornet 32767 passes: fed in ${r.fed.toFixed(0)} ms, drawn in ${r.drawn.toFixed(0)} ms`,
  );
});
