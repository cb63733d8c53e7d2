// SPDX-License-Identifier: MIT
// Figures of the web pages; nothing here passes or fails on a figure.
//
//   node bench/web.js [SITE_DIR] [NATIVE_BUILD_DIR]   (default build/web/site, build/release)
//
// 1. From the start of loading xornet's page to the last line of its 32767-pass run on
//    the screen, in headless Chromium (the run typed by the URL; goal: under 3 s).
// 2. The same run's compute time: the WebAssembly module under node against the native
//    program (and against build/soft's, which computes the extended format in software
//    as the module does, when it is there), standard output to /dev/null, best of three.
// 3. What each program page transfers, compressed with gzip: the page and every script
//    and style sheet it loads (goal: under 300 KB).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
// The nine programs and the switches that start Debian's chromium headless, as the tests
// take them.
const { programs, chromiumArgs } = require('../tests/web/support.js');

const root = path.resolve(__dirname, '..');
const site = path.resolve(process.argv[2] || path.join(root, 'build/web/site'));
const native = path.resolve(process.argv[3] || path.join(root, 'build/release'));
const answers = '1\n32767\n';

async function pageLoad() {
  const { chromium } = require('playwright-core');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'neuro-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: chromiumArgs,
    headless: true,
  });
  try {
    const page = await context.newPage();
    const times = [];
    for (let i = 0; i < 3; i++) {
      await page.goto(
        'file://' + site + '/xornet.html?clock=1&input=' + encodeURIComponent(answers),
      );
      await page.waitForFunction(() => window.neuroPage && neuroPage.over, null, {
        polling: 5,
        timeout: 120000,
      });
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
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

function bestTime(command, args, env) {
  let best = Infinity;
  for (let i = 0; i < 3; i++) {
    const start = process.hrtime.bigint();
    execFileSync(command, args, { input: answers, stdio: ['pipe', 'ignore', 'inherit'], env });
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e6);
  }
  return best;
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
  // The timed runs set the clock stand-in themselves rather than through the tests'
  // launcher (tests/support/with_clock), so that no shell's start is timed with them.
  const env = { ...process.env, FAKE_CLOCK: '1' };
  const wasm = bestTime(process.execPath, [path.join(site, 'xornet.js')], env);
  const program = path.join(native, 'xornet', 'xornet');
  if (fs.existsSync(program)) {
    const nativeTime = bestTime(program, [], {
      ...env,
      LD_PRELOAD: path.join(native, 'tests', 'libfakeclock.so'),
    });
    const startup = bestTime(process.execPath, ['-e', '0'], env);
    console.log(
      '  xornet, 32767 passes, output to /dev/null: WebAssembly under node %s ms ' +
        '(node itself starts in %s ms), native %s ms (%sx)',
      wasm.toFixed(0),
      startup.toFixed(0),
      nativeTime.toFixed(0),
      (wasm / nativeTime).toFixed(2),
    );
  } else {
    console.log(
      '  xornet, 32767 passes, output to /dev/null: WebAssembly under node %s ms (no native build at %s)',
      wasm.toFixed(0),
      native,
    );
  }
  // Beside it the native build that computes the extended format in software too, if built.
  const soft = path.join(root, 'build', 'soft', 'xornet', 'xornet');
  const clockLib = path.join(native, 'tests', 'libfakeclock.so');
  if (fs.existsSync(soft) && fs.existsSync(clockLib))
    console.log(
      '  the same run of the native build with the extended format in software: %s ms',
      bestTime(soft, [], { ...env, LD_PRELOAD: clockLib }).toFixed(0),
    );
  console.log('  transfer size of each page, gzip-compressed (goal: under 300 KB):');
  for (const p of programs)
    console.log('    %s %s KB', p.padEnd(10), (pageWeight(p) / 1024).toFixed(1));
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
