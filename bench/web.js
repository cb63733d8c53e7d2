// SPDX-License-Identifier: MIT
// Figures of the web pages; nothing here passes or fails on a figure.
//
//   node bench/web.js [SITE_DIR] [NATIVE_BUILD_DIR] [SOFT_BUILD_DIR]
//                     (default build/web/site, build/release, build/soft)
//
// 1. From the start of loading xornet's page to the last line of its 32767-pass run on
//    the screen, in headless Chromium (the run typed by the URL; goal: under 3 s).
// 2. What the long runs of xornet and recallnet cost in the WebAssembly module under node
//    beside the native programs, the x87 build's and the software format's (the module
//    computes the extended format in software as that one does): each run less the same
//    program on an input that does no work, the medians of interleaved rounds (every
//    command in turn, each round), output to /dev/null, the clock fixed as the tests fix
//    it.  The module's run is timed in node's process, from loading the module to the end
//    of the run, and node's whole process beside it; the native programs' whole process.
// 3. What each program page transfers, compressed with gzip: the page and every script
//    and style sheet it loads (goal: under 300 KB).
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');

const root = path.resolve(__dirname, '..');
const [site, native, soft] = ['build/web/site', 'build/release', 'build/soft'].map((dir, k) =>
  path.resolve(process.argv[2 + k] || path.join(root, dir)),
);
const rounds = 9;

// The tests' support (the browsers, the programs), loaded by the bench but not by the
// module's timed run.
let support;

async function pageLoad() {
  // Debian's chromium headless, as the tests start it; xornet's long run.
  const b = await support.launch('chromium');
  try {
    const page = await b.browser.newPage();
    const times = [];
    for (let i = 0; i < 3; i++) {
      await page.goto(
        'file://' + site + '/xornet.html?clock=1&input=' + encodeURIComponent(runs[0].input),
      );
      await support.until(page, support.over, 120000);
      // Two frames later the last line has been drawn.
      times.push(
        await page.evaluate(
          () =>
            new Promise((done) =>
              requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now()))),
            ),
        ),
      );
      const screen = await page.evaluate(() => neuroPage.transcript());
      if (!screen.includes('i=32767 ')) throw new Error('the run did not reach pass 32767');
    }
    return Math.min(...times);
  } finally {
    await b.close();
  }
}

// The long runs, each with an input of the same program that does no work.
const recallPatterns =
  '0 1 1 1 0 0 1 0\n1 0 0 1 1 200 0 1\n1 1 0 0 -200 -200 1 0\n0 1 1 1 0 0 1 0\n';
const runs = [
  {
    program: 'xornet',
    what: 'xornet, factor 1, 32767 passes ("1 32767") less no pass ("1 0")',
    input: '1\n32767\n',
    none: '1\n0\n',
  },
  {
    // Entries so large that no state is stable: the run stops at its bound of 62730
    // updates; with an empty input every pattern is 0, stable after three updates.
    program: 'recallnet',
    what: 'recallnet, 62730 updates to its bound less an empty input (three updates)',
    input: recallPatterns,
    none: '',
  },
];

// The milliseconds of a command's whole process, and of its own timing where it gives one
// on descriptor 3.
function timed(command, args, env, input) {
  const start = process.hrtime.bigint();
  const r = spawnSync(command, args, { input, env, stdio: ['pipe', 'ignore', 'ignore', 'pipe'] });
  const whole = Number(process.hrtime.bigint() - start) / 1e6;
  if (r.error) throw r.error;
  const own = r.output[3] && r.output[3].length ? Number(r.output[3].toString()) : null;
  return { whole, own };
}

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

// Each side of a run (the module, the native builds) on both inputs, in turn, round after
// round; one round first that is not counted.  The medians of each, in milliseconds.
function marginalCosts(run) {
  const clockLib = path.join(native, 'tests', 'libfakeclock.so');
  const nativeEnv = { ...process.env, FAKE_CLOCK: '1', LD_PRELOAD: clockLib };
  // In the ratios the module's figures (named by `over`) are set over the native sides',
  // each of which has the ratio that is its goal.
  const sides = [
    {
      name: 'WebAssembly under node, the run',
      over: 'the run',
      command: process.execPath,
      args: [__filename, '--timed-run', path.join(site, '..', run.program, run.program + '.js')],
      env: process.env,
      own: true,
    },
    { name: 'native, software format', goal: 2, build: soft },
    { name: 'native, x87', goal: 5, build: native },
  ]
    .map((s) => (s.build ? { ...s, command: path.join(s.build, run.program, run.program) } : s))
    .filter((s) => fs.existsSync(s.command) && (s.own || fs.existsSync(clockLib)));
  // For each side, on each input: the times of the whole process, and the module's own.
  const times = sides.map(() => ({ whole: { input: [], none: [] }, own: { input: [], none: [] } }));
  for (let round = 0; round <= rounds; round++) {
    sides.forEach((s, k) => {
      for (const which of ['input', 'none']) {
        const t = timed(s.command, s.args || [], s.env || nativeEnv, run[which]);
        if (round === 0) continue;
        times[k].whole[which].push(t.whole);
        if (s.own) times[k].own[which].push(t.own);
      }
    });
  }
  const medians = (list) => ({ run: median(list.input), none: median(list.none) });
  const figures = [];
  sides.forEach((s, k) => {
    const { name, over, goal } = s;
    figures.push({ name, over, goal, ...medians(s.own ? times[k].own : times[k].whole) });
    if (s.own)
      figures.push({
        name: "  node's whole process",
        over: "node's whole process",
        ...medians(times[k].whole),
      });
  });
  return figures;
}

function reportMarginal(run) {
  const row = (name, ...values) =>
    console.log('    ' + name.padEnd(36) + values.map((v) => v.padStart(9)).join(''));
  console.log('  ' + run.what + ':');
  row('', 'run', 'no work', 'marginal');
  const figures = marginalCosts(run).map((f) => ({ ...f, marginal: f.run - f.none }));
  for (const f of figures) row(f.name, f.run.toFixed(1), f.none.toFixed(1), f.marginal.toFixed(1));
  for (const wasm of figures.filter((f) => f.over))
    for (const peer of figures.filter((f) => f.goal)) {
      const ratio = wasm.marginal / peer.marginal;
      console.log(
        '    %s over %s: %sx (goal: at most %dx, %s)',
        wasm.over,
        peer.name,
        ratio.toFixed(2),
        peer.goal,
        ratio <= peer.goal ? 'met' : 'not met',
      );
    }
}

function pageWeight(program) {
  const page = fs.readFileSync(path.join(site, program + '.html'), 'utf8');
  const files = [...page.matchAll(/(?:src|href)="([^"?#:]+\.(?:js|css))"/g)].map((m) => m[1]);
  let total = zlib.gzipSync(page, { level: 9 }).length;
  for (const f of files)
    total += zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
  return total;
}

async function main() {
  console.log('== the web pages');
  try {
    const pictures = fs.existsSync(path.join(site, 'pictures', 'frame.js'))
      ? 'pictures on'
      : 'no pictures';
    console.log(
      '  xornet, 32767 passes: page load to the last line on screen %s ms, %s (goal: under 3000)',
      (await pageLoad()).toFixed(0),
      pictures,
    );
  } catch (e) {
    console.log('  page load: no figure (%s)', e.message.split('\n')[0]);
  }
  console.log(
    '  the long runs, output to /dev/null (ms: medians of %d interleaved rounds; marginal: ' +
      'the run less no work)',
    rounds,
  );
  for (const run of runs) reportMarginal(run);
  console.log('  transfer size of each page, gzip-compressed (goal: under 300 KB):');
  for (const p of support.programs)
    console.log('    %s %s KB', p.padEnd(10), (pageWeight(p) / 1024).toFixed(1));
}

// Run as `node bench/web.js --timed-run MODULE`: the module's run on standard input and
// output with the clock at 1, and on descriptor 3 the milliseconds from loading the module
// to the end of the run.
function timedRun(module) {
  const start = process.hrtime.bigint();
  process.on('exit', () => {
    fs.writeSync(3, String(Number(process.hrtime.bigint() - start) / 1e6) + '\n');
  });
  require(path.resolve(module))({ clock: () => 1, arguments: [] });
}

if (process.argv[2] === '--timed-run') {
  timedRun(process.argv[3]);
} else {
  support = require('../tests/web/support.js');
  support.main(main);
}
