// SPDX-License-Identifier: MIT
// The pages as a class meets them, in headless Chromium or Firefox, from file:// and from a
// plain static server: an answers file pasted at the first prompt, read as at a Linux
// terminal (the same screen and status as the native program given the same bytes at once
// in a pseudo-terminal, and the run's link replaying that screen); the run off the page's
// thread (the first pass of a long run on the screen before it ends; in Chromium at 6x CPU
// throttling none of the page's own work over 50 ms in a task, nor a task with the drawing
// of a frame over 100 ms, while xornet's 32767 passes or recallnet's run without a stable
// state compute, and Stop within 100 ms, the focus then on Run again);
// a whole print to PDF; on a phone the terminal's font and every program's widest line in
// its box, and turned sideways the key row and Stop in sight; every control at least
// 24 px; Copy's and Download's text without control characters; the screen-reader choice
// kept over a reload; Shift+PageUp scrolling the history while PageUp goes to the program.
//
//     node classroom_test.js chromium|firefox SITE_DIR NATIVE_BUILD_DIR
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const support = require('./support');
const { stepnetCosts, recallPatterns, unstablePatterns, asInput } = require('./sessions');

const browserName = process.argv[2];
const [site, native] = process.argv.slice(3, 5).map((p) => path.resolve(p));
const chromium = browserName === 'chromium';
const { over, waitingOrOver, runState, firstDifference } = support;

// ---- Pastes ------------------------------------------------------------------------------

const costs = asInput(stepnetCosts);
const patterns = asInput(recallPatterns);
// Each README session pasted whole at the first prompt (ptrain's with thirty key presses
// after its answers), line ends in CRLF, and a paste that ends inside a line, finished by
// typing: [name, program, clock, the clipboard's text, keys typed after it, texts shown].
const pastes = [
  ['tlunit with its corrections', 'tlunit', 0, '12\x7f\nx\x7f1\n1.5\n', [], ['1          1']],
  [
    'ptrain, its answers and thirty key presses',
    'ptrain',
    12345,
    '0\n0\n0\n1\n10\n0\n0\n1\n' + 'x'.repeat(30),
    [],
    ['The final weights are w1=2.000000 w2=1.000000 w0=-3.000000'],
  ],
  ['sigmoid', 'sigmoid', 0, '2\n', [], ['IN= -1.00 OUT=0.1192 |     +']],
  ['slopetab', 'slopetab', 0, '0.01\n', [], ['increase/h=0.1971']],
  ['xornet', 'xornet', 1, '2\n5\n', [], ['i=5 input= 1 1 output=   0.99707']],
  ['xornet with CRLF line ends', 'xornet', 1, '2\r\n5\r\n', [], ['i=5 input= 1 1']],
  ['stepnet', 'stepnet', 1700000000, costs, [], ['The total cost is 65.7500']],
  ['annealnet', 'annealnet', 1700000000, costs, [], ['The total cost is 64.2500']],
  ['gradenet', 'gradenet', 1700000000, costs, [], [' 1  0  0  0 \r\n 0  1  0  0 ']],
  ['recallnet', 'recallnet', 12345, patterns, [], ['The final pattern is\r\n0 1 1 1 0 0 1 0 ']],
  ['tlunit, ending inside a line', 'tlunit', 0, '1\n1\n1.', ['5', 'Enter'], ['1          1']],
];

async function pasteProblems(page, base) {
  const problems = [];
  for (const [i, [name, program, clock, text, after, shown]] of pastes.entries()) {
    const row = name + ': ';
    try {
      await page.goto(base[i % 2] + program + '.html?clock=' + clock);
      await support.until(page, waitingOrOver);
      await support.paste(page, text);
      for (const key of after) {
        await support.until(page, waitingOrOver);
        await support.press(page, key);
      }
      await support.until(page, over);
      const got = await runState(page);
      const want = await support.runNative(native, program, clock, got.presses);
      if (got.screen !== want.screen)
        problems.push(row + 'the screens differ ' + firstDifference(want.screen, got.screen));
      if (got.status !== want.status || got.status !== 0)
        problems.push(row + 'status ' + got.status + ', natively ' + want.status);
      for (const t of shown)
        if (!got.screen.includes(t)) problems.push(row + 'no ' + JSON.stringify(t));
      await page.goto(got.link);
      await support.until(page, over);
      const again = await runState(page);
      if (again.screen !== got.screen)
        problems.push(
          row + 'the link replays another screen ' + firstDifference(got.screen, again.screen),
        );
    } catch (e) {
      problems.push(row + String(e.stack || e));
    }
  }
  return problems;
}

// ---- The run off the page's thread --------------------------------------------------------

// Before the page's scripts: every task of the page over 50 ms, where the browser tells,
// and every frame over 50 ms with the time its drawing began (the Long Animation Frames
// API), to tell a task that ends in the drawing of a frame;
// the run's last answer (window.lastAnswer is the text of all of them) held back, with a
// message on the console, until the test releases it (window.release()) and clicks Stop
// at once, while the program computes; and the times of that click, as the browser got it
// and as the page handled it (the run then ended).
function watchTasks() {
  window.longTasks = [];
  if (PerformanceObserver.supportedEntryTypes.includes('longtask'))
    new PerformanceObserver((list) => {
      for (const e of list.getEntries())
        longTasks.push({ start: Math.round(e.startTime), ms: Math.round(e.duration) });
    }).observe({ type: 'longtask', buffered: true });
  window.longFrames = [];
  if (PerformanceObserver.supportedEntryTypes.includes('long-animation-frame'))
    new PerformanceObserver((list) => {
      for (const e of list.getEntries())
        if (e.renderStart > 0) longFrames.push({ drawn: e.renderStart });
    }).observe({ type: 'long-animation-frame', buffered: true });
  neuroWrap(
    'NeuroRun',
    'answer',
    (answer) =>
      function (value) {
        const typed = this.presses.map((p) => String.fromCharCode(...p)).join('');
        if (typed !== window.lastAnswer || window.release) return answer.call(this, value);
        window.release = () => answer.call(this, value);
        console.log('neuro: the last answer held');
      },
  );
  addEventListener('click', (e) => {
    if (e.target.id === 'stop')
      window.stopTimes = { got: e.timeStamp, handled: performance.now(), over: neuroPage.over };
  });
}

// A long task of the page as the bound takes it: the page's own work in it, and the drawing
// of a frame that it ends with (the terminal emulator laying out the rows that scrolled, the
// page's styles and layout, the paint), if it does.  The page's own work is bounded at 50 ms
// and a frame's drawing with it at 100 ms: at 6x throttling the terminal emulator's drawing
// of a scrolled screen alone takes 30 to 70 ms, which no script of the page can shorten.
function splitTask(task, frames) {
  const end = task.start + task.ms;
  const frame = frames.find((f) => f.drawn >= task.start - 1 && f.drawn <= end + 1);
  const own = frame ? Math.max(0, Math.round(frame.drawn - task.start)) : task.ms;
  return Object.assign({}, task, { own, within: own <= 50 && task.ms <= (frame ? 100 : 50) });
}

const computing = [
  ['xornet, 32767 passes', 'xornet', 1, '1\n32767\n'],
  ['recallnet without a stable state', 'recallnet', 12345, asInput(unstablePatterns)],
];

// At 6x CPU throttling: the whole run, then a run stopped 100 ms into its computing.
async function throttledProblems(b, base) {
  const problems = [];
  const page = await b.browser.newPage();
  await page.evaluateOnNewDocument(support.pageHooks);
  await page.evaluateOnNewDocument(watchTasks);
  await page.emulateCPUThrottling(6);
  try {
    for (const [name, program, clock, input] of computing) {
      const url =
        base[0] + program + '.html?clock=' + clock + '&input=' + encodeURIComponent(input);
      // A throttled page's tasks are longer still while the machine's other work takes its
      // cores: the bound holds when it holds in one of three runs, and each run's figures
      // are printed.
      const runs = [];
      for (let attempt = 0; attempt < 3; attempt++) {
        await page.goto(url);
        await support.until(page, () => window.neuroPage && neuroPage.started !== null);
        await support.until(page, over, 180000);
        // The pictures drawn, the terminal's last lines too.
        await page.evaluate(
          () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 500))),
        );
        const { tasks, frames } = await page.evaluate(() => ({
          tasks: longTasks.filter((t) => t.start + t.ms > neuroPage.started),
          frames: longFrames,
        }));
        const long = tasks.map((t) => splitTask(t, frames));
        runs.push(long);
        const ended = await runState(page);
        if (ended.status !== (program === 'xornet' ? 0 : 2))
          problems.push(name + ': status ' + ended.status);
        if (long.every((t) => t.within)) break;
      }
      const shown = runs.map((r) => r.map(({ start, ms, own }) => ({ start, ms, own })));
      console.log(
        '# ' +
          name +
          " at 6x: tasks over 50 ms in each run (own: the page's work in it): " +
          JSON.stringify(shown),
      );
      if (!runs[runs.length - 1].every((t) => t.within))
        problems.push(
          name + ': tasks of the page beyond the bound in three runs: ' + JSON.stringify(shown),
        );

      // Stop clicked right after the page hands the program its last answer, while it
      // computes: the place of the button found first, then a mouse press and release there.
      await page.evaluateOnNewDocument((input) => (window.lastAnswer = input), input);
      const answered = new Promise((done) =>
        page.on('console', (m) => m.text() === 'neuro: the last answer held' && done()),
      );
      await page.goto(url);
      await support.until(page, () => window.neuroPage && neuroPage.started !== null);
      const box = await page.evaluate(() => {
        const r = document.getElementById('stop').getBoundingClientRect();
        return { x: r.x, y: r.y, width: r.width, height: r.height };
      });
      await answered;
      await page.evaluate(() => window.release());
      await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
      await support.until(page, over, 10000);
      const times = await page.evaluate(() => window.stopTimes);
      const status = await page.evaluate(() => neuroPage.status);
      if (status !== 130) problems.push(name + ': the run ended with ' + status + ' before Stop');
      const took = times ? times.handled - times.got : Infinity;
      console.log(
        '# ' + name + ' at 6x: Stop ended the run ' + took.toFixed(0) + ' ms after the click',
      );
      if (!(took <= 100 && times.over)) problems.push(name + ': Stop: ' + JSON.stringify(times));
      const focus = await page.evaluate(() => document.activeElement.id);
      if (focus !== 'again') problems.push(name + ': after Stop the focus is on ' + focus);
    }
  } finally {
    await page.close();
  }
  return problems;
}

// The passes of a 32767-pass run on the screen (the terminal's rows) before it ends.
async function streamingProblems(page, base) {
  await page.goto(base[1] + 'xornet.html?clock=1&input=' + encodeURIComponent('1\n32767\n'));
  const seen = await page.evaluate(
    () =>
      new Promise((done) => {
        const look = () => {
          const rows = document.querySelector('.xterm-rows');
          if (rows && /i=\d+ input=/.test(rows.textContent)) done({ over: neuroPage.over });
          else if (window.neuroPage && neuroPage.over) done({ over: true, never: true });
          else requestAnimationFrame(look);
        };
        look();
      }),
  );
  await support.until(page, over);
  return seen.over ? ['the first pass was on the screen only once the run had ended'] : [];
}

// ---- The print ----------------------------------------------------------------------------

async function printProblems(page, base) {
  const answers = ['2\r', '60\r'];
  await page.goto(base[0] + 'xornet.html?clock=1&input=' + encodeURIComponent('2\r60\r'));
  await support.until(page, over);
  const { screen, link } = await runState(page);
  const pdf = path.join(os.tmpdir(), 'neuro-print-' + process.pid + '.pdf');
  fs.writeFileSync(pdf, await page.pdf({ format: 'A4' }));
  const text = execFileSync('pdftotext', ['-layout', pdf, '-']).toString();
  fs.rmSync(pdf);
  const squeeze = (t) => t.replace(/[ \t]+/g, ' ').trim();
  const printed = squeeze(text);
  const problems = [];
  // The native program's lines, typed the same answers.
  const want = await support.runNative(native, 'xornet', 1, answers);
  const lines = want.screen.split('\r\n').map(squeeze).filter(Boolean);
  if (lines.filter((l) => l.startsWith('i=')).length !== 60) problems.push('not 60 pass lines');
  for (const line of lines)
    if (!printed.includes(line)) problems.push('the print lacks ' + JSON.stringify(line));
  if (!text.replace(/\s+/g, '').includes(link.replace(/\s+/g, '')))
    problems.push('the print lacks the link ' + link);
  for (const control of ['Download the bytes', 'Run again', 'Shift+Tab', 'Keys for a touch'])
    if (text.includes(control)) problems.push('the print shows ' + JSON.stringify(control));
  if (screen.length === 0) problems.push('no run');
  return problems;
}

// ---- A phone -------------------------------------------------------------------------------

const { phone } = support;
// The smallest font each program's text may have on the phone held upright, and answers
// after which its widest line is on the screen.
const phoneRows = [
  ['tlunit', 0, '1\n1\n1.5\n', 11],
  ['ptrain', 0, '0\n0\n0\n1\n', 11],
  ['sigmoid', 0, '2\n', 9.5],
  ['slopetab', 0, '0.01\n', 9.5],
  ['xornet', 1, '1\n10000\n', 11],
  ['annealnet', 1700000000, '', 9.5],
  ['stepnet', 1700000000, '', 9.5],
  ['gradenet', 1700000000, costs, 9.5],
  ['recallnet', 12345, '', 11],
];

// The font, the widest of the program's lines (as the page's table has it) against the
// box, and the visible rows' text inside the box.
async function measure(page) {
  const { right, widest } = await page.evaluate(support.textEdges);
  const { font, ...rest } = await page.evaluate(() => {
    const box = document.getElementById('terminal');
    const boxRect = box.getBoundingClientRect();
    return {
      font: parseFloat(getComputedStyle(document.querySelector('.xterm-rows')).fontSize),
      box: { left: boxRect.left, right: boxRect.right - box.clientLeft },
      width: innerWidth,
      scrolled: box.scrollLeft + scrollX,
    };
  });
  return { font, widest, right, ...rest };
}

async function phoneProblems(b, base) {
  const context = await b.browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate(phone);
  const problems = [];
  try {
    for (const [i, [program, clock, answers, smallest]] of phoneRows.entries()) {
      await page.goto(
        base[i % 2] + program + '.html?clock=' + clock + '&input=' + encodeURIComponent(answers),
      );
      await support.until(page, waitingOrOver);
      await page.focus('.xterm-helper-textarea');
      await support.pause(100);
      const m = await measure(page);
      const row = program + ' on a 390 px phone: ';
      if (m.font < smallest) problems.push(row + 'the font is ' + m.font + ' px');
      if (!(
        m.widest <= m.box.right + 0.5 &&
        m.right <= m.box.right + 0.5 &&
        m.box.right <= m.width
      ))
        problems.push(row + 'a line past the box: ' + JSON.stringify(m));
      if (m.box.left < 0 || m.scrolled !== 0) problems.push(row + 'scrolled: ' + JSON.stringify(m));
    }
    // Turned sideways, at a key read, the keys shown: the key row, Stop and the
    // terminal's last rows in sight.
    await page.setViewport({ ...phone.viewport, width: 844, height: 390 });
    await page.goto(base[0] + 'ptrain.html?clock=0&input=' + encodeURIComponent('0 0 0 1\n'));
    await support.until(page, waitingOrOver);
    await page.focus('.xterm-helper-textarea');
    await support.pause(300);
    const sight = await page.evaluate(() => {
      const rect = (e) => {
        const r = e.getBoundingClientRect();
        return { top: r.top, bottom: r.bottom, height: r.height };
      };
      const rows = document.querySelectorAll('.xterm-rows > div');
      return {
        keys: rect(document.getElementById('keys')),
        stop: rect(document.getElementById('stop')),
        last: rect(rows[rows.length - 1]),
        height: innerHeight,
      };
    });
    for (const what of ['keys', 'stop', 'last']) {
      const r = sight[what];
      if (!(r.height > 0 && r.top >= 0 && r.bottom <= sight.height))
        problems.push('turned sideways, ' + what + ' out of sight: ' + JSON.stringify(sight));
    }
  } catch (e) {
    problems.push(String(e.stack || e));
  }
  await context.close();
  return problems;
}

// ---- The controls ---------------------------------------------------------------------------

async function controlProblems(page, base) {
  await page.goto(base[1] + 'ptrain.html?clock=0');
  await support.until(page, waitingOrOver);
  await page.click('#show-keys');
  const small = await page.evaluate(() =>
    [...document.querySelectorAll('a, button, input, select, textarea')]
      .filter((e) => e.getClientRects().length && !e.classList.contains('xterm-helper-textarea'))
      .map((e) => {
        const r = e.getBoundingClientRect();
        const least = e.closest('#keys') ? 44 : 24;
        return {
          what: e.id || e.textContent.trim() || e.outerHTML.slice(0, 40),
          w: r.width,
          h: r.height,
          least,
        };
      })
      .filter((c) => c.w < c.least || c.h < c.least),
  );
  return small.map((c) => 'a control smaller than ' + c.least + ' px: ' + JSON.stringify(c));
}

// Copy and Download: the text as the screen shows it, no control character but line feeds.
async function textProblems(page, base, b) {
  await support.allowDownloads(b, page);
  const problems = [];
  // tlunit clears the screen; its answers are corrected with Backspace.
  const input = encodeURIComponent('12\x7f\rx\x7f1\r1.5\r');
  await page.goto(base[0] + 'tlunit.html?clock=0&input=' + input);
  await support.until(page, over);
  await page.evaluate(() => {
    navigator.clipboard.writeText = async (t) => {
      window.copied = t;
    };
  });
  await page.click('#copy');
  await page.click('#download');
  const copied = await page.evaluate(() => window.copied);
  const saved = (await support.downloaded(b.downloads, 'tlunit-0.txt')).toString('utf8');
  for (const [what, text] of [
    ['Copy', copied],
    ['Download', saved],
  ]) {
    const control = /[\x00-\x09\x0b-\x1f\x7f]/.exec(text);
    if (control) problems.push(what + ' holds the control character ' + JSON.stringify(control[0]));
    if (!/^Please enter weight 1: 1 ?$/m.test(text))
      problems.push(
        what + ': the corrected answer is not 1: ' + JSON.stringify(text.slice(0, 200)),
      );
  }
  if (copied !== saved) problems.push('Copy and Download differ');
  return problems;
}

// The screen-reader choice over a reload; Shift+PageUp scrolls, PageUp goes to the program.
async function keepAndScrollProblems(page, base) {
  const problems = [];
  await page.goto(base[1] + 'sigmoid.html?clock=0');
  await support.until(page, waitingOrOver);
  await page.click('#reader');
  await page.reload();
  await support.until(page, waitingOrOver);
  const kept = await page.evaluate(() => ({
    checked: document.getElementById('reader').checked,
    tree: !!document.querySelector('.xterm-accessibility'),
  }));
  if (!kept.checked || !kept.tree)
    problems.push('the screen reader mode over a reload: ' + JSON.stringify(kept));
  await page.click('#reader'); // off again, for the other checks

  const top = () => page.evaluate(() => document.querySelector('.xterm-rows > div').textContent);
  await page.goto(base[0] + 'xornet.html?clock=1&input=' + encodeURIComponent('2\n60\n'));
  await support.until(page, over);
  await page.focus('.xterm-helper-textarea');
  const before = await top();
  await support.press(page, 'Shift+PageUp');
  await support.pause(200);
  const after = await top();
  if (after === before || !/^i=\d+/.test(after))
    problems.push('Shift+PageUp did not scroll the history: ' + JSON.stringify([before, after]));
  await page.goto(base[0] + 'ptrain.html?clock=0&input=' + encodeURIComponent('0 0 0 1\n'));
  await support.until(page, waitingOrOver);
  await page.focus('.xterm-helper-textarea');
  await support.press(page, 'PageUp');
  await support.until(page, waitingOrOver);
  const presses = (await runState(page)).presses;
  if (presses[presses.length - 1] !== '\x1b[5~')
    problems.push('PageUp sent ' + JSON.stringify(presses[presses.length - 1]));
  return problems;
}

support.main(() =>
  support.pagesTest(
    browserName,
    site,
    'classroom checks',
    async ({ b, page, base, report }) => {
      const checks = [
        [
          'a paste is read as at a terminal, and its link replays it',
          () => pasteProblems(page, base),
        ],
        [
          'the first pass of a long run is on the screen before it ends',
          () => streamingProblems(page, base),
        ],
        [
          'Copy and Download give the text as shown, without control characters',
          () => textProblems(page, base, b),
        ],
        ['every control at least 24 px, the keys 44', () => controlProblems(page, base)],
        [
          'the screen-reader mode kept over a reload; Shift+PageUp scrolls, PageUp is a key',
          () => keepAndScrollProblems(page, base),
        ],
      ];
      if (chromium)
        checks.push(
          [
            'a print holds the whole run, the pictures and the link',
            () => printProblems(page, base),
          ],
          [
            'at 6x CPU throttling no work of the page over 50 ms in a task, and Stop within 100 ms',
            () => throttledProblems(b, base),
          ],
          [
            'a phone: the font and the widest lines in the box; turned, the keys and Stop in sight',
            () => phoneProblems(b, base),
          ],
        );
      for (const [name, check] of checks) await report.check(name, check);
    },
    { clip: 800 },
  ),
);
