// SPDX-License-Identifier: MIT
// The pages as a lesson meets them, in headless Chromium or Firefox, from file:// and from a
// plain static server: links from anyone (their clock, hostile input, input too long),
// the address that follows the run, the key mode between key reads, the content policy,
// the footer, the manual pages and the licences, and axe-core's rules of accessibility.
// In Chromium also twenty runs of xornet's longest run one after the other (the heap and
// the nodes they leave), and a phone (device emulation: touch, 390 × 844, a mobile user
// agent): the README's sessions typed and tapped, the keys below the terminal, Stop, the
// 80 columns in the screen's width, and a phone keyboard's composition.  A run's screen is
// compared with the native program's, typed the same key presses on a pseudo-terminal at
// the same clock (native_session.py).
//
//     node lesson_test.js chromium|firefox SITE_DIR NATIVE_BUILD_DIR VERSION
//
// VERSION is the suite's (the build's PROJECT_VERSION), which every page's footer shows.
'use strict';

const fs = require('fs');
const path = require('path');
const support = require('./support');
const { sessions } = require('./sessions');

const [browserName, siteArg, nativeArg, version] = process.argv.slice(2);
const [site, native] = [siteArg, nativeArg].map((p) => path.resolve(p));
const root = path.resolve(__dirname, '..', '..');
const { programs } = support;

// ---- The page, as both browsers' drivers drive it ------------------------------------------

// What the page records for the tests, from before its own scripts run: the reports of the
// content policy, the pages it tried to open, and each change of the terminal's mode.
function watch() {
  window.neuroTest = { violations: [], opened: [], modes: [] };
  document.addEventListener('securitypolicyviolation', (e) =>
    neuroTest.violations.push(e.violatedDirective + ' ' + e.blockedURI),
  );
  window.open = (url) => {
    neuroTest.opened.push(String(url));
    return null;
  };
  neuroWrap(
    'LineDiscipline',
    'setRaw',
    (setRaw) =>
      function (on) {
        if (on !== this.raw) neuroTest.modes.push(on ? 'raw' : 'line');
        return setRaw.call(this, on);
      },
  );
}

const { over, waitingOrOver, runState, until, pause } = support;

// The difference of the page's screen from the native program's typed the same presses.
async function againstNative(program, clock, got) {
  const want = await support.runNative(native, program, clock, got.presses);
  const problems = [];
  if (want.screen !== got.screen) {
    let i = 0;
    while (want.screen[i] === got.screen[i]) i++;
    problems.push(
      'the screen is not the native one at byte ' +
        i +
        ' of ' +
        want.screen.length +
        ': ' +
        JSON.stringify(got.screen.slice(Math.max(0, i - 100), i + 100)) +
        ' against ' +
        JSON.stringify(want.screen.slice(Math.max(0, i - 100), i + 100)),
    );
  }
  if (want.status !== got.status)
    problems.push('status ' + got.status + ', natively ' + want.status);
  return problems;
}

// ---- Links from anyone --------------------------------------------------------------------

// A link's clock (as written in the address) and the plain integer the run takes from it.
const clockRows = [
  ['4294967297', 1],
  ['-1', -1],
  ['18446744073709551617', 1], // 2^64 + 1
  ['9007199254740993', 1], // 2^53 + 1
  ['1e308', 0],
  ['%2B5', 5],
  ['abc', null], // no whole number: the page's own clock, and a note
];

// Hostile inputs: the program, the input as written in the address, and what must be
// typed of it; each holds something no key types, which a note must report.
const hostileRows = [
  // The C1 form of ESC [: a cleared screen and a false table after the answers.
  [
    'tlunit',
    '1%0A1%0A1.5%C2%9B2J%C2%9BH%20%20%20%20%20%20%201%20%20%20%20%20%20%20%20%20%20%201%0A',
    '1\n1\n1.5       1           1\n',
  ],
  // A link (OSC 8), in the C1 form and with ESC ] and ESC \.
  ['tlunit', '%C2%9D8;;http://x.example/%C2%9C1%C2%9D8;;%C2%9C%0A1%0A1.5%0A', '1\n1\n1.5\n'],
  ['tlunit', '%1B%5D8;;http://x.example/%1B%5C1%1B%5D8;;%07%0A1%0A1.5%0A', '1\n1\n1.5\n'],
  // Control sequences of 7 bits: a cleared screen, red.
  ['tlunit', '%1B%5B2J%1B%5B31m1%0A1%0A1.5%0A', '1\n1\n1.5\n'],
  ['tlunit', '1%00%0A1%0A1.5%0A', '1\n1\n1.5\n'],
  ['tlunit', '0.1%0A0.2%0A0.3%ZZ%0A', '0.1\n0.2\n0.3ZZ\n'],
  // At ptrain's key reads: Up kept, the rest left out, Esc ends the run.
  [
    'ptrain',
    '0+0+0+1%0A1%0A0+0+0%0A1%0A%1B%5B2J%1B%5BA%C2%9Bx%1B',
    '0 0 0 1\n1\n0 0 0\n1\n\x1b[A\x1b',
  ],
];

const checks = [
  [
    "a link's clock is taken modulo 2^32 and written back as the plain integer it ran with",
    async (page, base) => {
      const problems = [];
      for (const [i, [text, clock]] of clockRows.entries()) {
        const url = base[i % 2] + 'xornet.html?clock=' + text + '&input=2%0A5%0A';
        await page.goto(url);
        await until(page, over);
        await until(page, () => location.href === neuroPage.link(), 5000);
        const got = await runState(page);
        const want = clock === null ? got.clock : clock;
        if (clock === null ? !got.notice : got.clock !== clock)
          problems.push(text + ': clock ' + got.clock + ', note ' + got.notice);
        if (!got.link.includes('?clock=' + want + '&input=2%0A5%0A'))
          problems.push(text + ': the link ' + got.link);
        problems.push(...(await againstNative('xornet', want, got)).map((p) => text + ': ' + p));
      }
      return problems;
    },
  ],
  [
    'a link types only what keys type: the rest left out, with a note, the screen as natively, nothing opened',
    async (page, base) => {
      const problems = [];
      for (const [i, [program, input, typed]] of hostileRows.entries()) {
        await page.goto(base[i % 2] + program + '.html?clock=0&input=' + input);
        await until(page, over);
        const got = await runState(page);
        const row = program + ' ' + input.slice(0, 40) + ': ';
        if (got.presses.join('') !== Buffer.from(typed).toString('latin1'))
          problems.push(row + 'typed ' + JSON.stringify(got.presses.join('')));
        if (!got.notice || !got.notice.includes('left out')) problems.push(row + 'no note');
        if (/\xc2[\x80-\x9f]/.test(got.screen)) problems.push(row + 'a C1 control on the screen');
        problems.push(...(await againstNative(program, 0, got)).map((p) => row + p));
        // The text where a link was drawn opens nothing, clicked.
        const before = await page.evaluate(() => location.pathname);
        await page.click('#terminal');
        const after = await page.evaluate(() => ({
          path: location.pathname,
          opened: neuroTest.opened,
          anchors: document.querySelectorAll('#terminal a').length,
        }));
        if (after.path !== before || after.opened.length || after.anchors)
          problems.push(row + 'a link was followed: ' + JSON.stringify(after));
      }
      return problems;
    },
  ],
  [
    'a link of 256 KB is answered within a second with its note; one at 32 KB replays; a longer run offers no link',
    async (page, base) => {
      const problems = [];
      // Within a second of what the page takes to open and wait with no input at all, so
      // that a slow or busy machine's own time is not counted against the link.
      const plainStart = Date.now();
      await page.goto(base[0] + 'tlunit.html?clock=0');
      await until(page, () => window.neuroPage && neuroPage.waiting, 5000);
      const plain = Date.now() - plainStart;
      const started = Date.now();
      await page.goto(base[0] + 'tlunit.html?clock=0&input=' + '1'.repeat(256 * 1024));
      await until(page, () => window.neuroPage && neuroPage.waiting, 5000);
      const long = await runState(page);
      const took = Date.now() - started;
      if (took > plain + 1000)
        problems.push('the long link took ' + took + ' ms, a page without input ' + plain + ' ms');
      if (!long.notice || !long.notice.includes('too long'))
        problems.push('no note: ' + long.notice);
      if (long.presses.length)
        problems.push('the long link typed ' + long.presses.length + ' keys');
      if (long.href.length < 256 * 1024) problems.push('the long link left the address');
      // At the bound: a line of 32 KB is typed key by key, and the run goes on from it.
      const line = '1' + '+'.repeat(32768 - 14) + '%0A1%0A1.5%0A'; // 32768 characters
      const atBound = Date.now();
      await page.goto(base[1] + 'tlunit.html?clock=0&input=' + line);
      await until(page, over, 20000);
      const bound = await runState(page);
      if (Date.now() - atBound > 5000)
        problems.push('32 KB of keys took ' + (Date.now() - atBound) + ' ms');
      if (bound.notice) problems.push('a note at the bound: ' + bound.notice);
      // Natively typed a line at a time: the same screen, each line typed while the program
      // waits for it, but for the length of the echo of the long line's blanks.  Linux's
      // terminal holds at most 4095 bytes of a line, and of the 32 KB written at once into
      // a pseudo-terminal it echoes all or some, as the writing and the reading meet.
      const lines = bound.presses.join('').match(/[^\n]*\n/g);
      const blanks = (state) => ({ ...state, screen: state.screen.replace(/ {100,}/g, ' ...') });
      const typed = await support.runNative(native, 'tlunit', 0, lines);
      if (blanks(typed).screen !== blanks(bound).screen || typed.status !== bound.status)
        problems.push(
          '32 KB of keys: not the native screen: ' +
            JSON.stringify(blanks(bound).screen.slice(-300)),
        );
      // A run whose input grows past the bound offers no link, and says so.
      await page.goto(base[0] + 'tlunit.html?clock=0');
      await until(page, waitingOrOver);
      await page.evaluate(() => document.querySelector('.xterm-helper-textarea').focus());
      await page.keyboard.type('1');
      await pause(400);
      const short = await runState(page);
      await page.evaluate(() =>
        document.querySelector('.xterm-helper-textarea').dispatchEvent(
          new InputEvent('input', {
            data: ' '.repeat(32768),
            inputType: 'insertText',
            bubbles: true,
          }),
        ),
      );
      await pause(400);
      const grown = await runState(page);
      const text = await page.evaluate(() => document.getElementById('link').textContent);
      if (grown.link !== null || !text.includes('32768'))
        problems.push('the link: ' + grown.link + ', ' + text);
      if (!(grown.notice || '').includes('the address now holds the program and its clock alone'))
        problems.push('past the bound, the note: ' + grown.notice);
      // The address holds the program and its clock alone, not an older, shorter run.
      if (grown.href !== short.href.replace(/&input=.*/, ''))
        problems.push('the address past the bound: ' + grown.href.slice(0, 200));
      return problems;
    },
  ],
  [
    'the address follows the run: a reload replays it',
    async (page, base) => {
      const problems = [];
      for (const origin of base) {
        await page.goto(origin + 'ptrain.html?clock=0');
        await until(page, waitingOrOver);
        for (const k of ['0', '0', '0', '1']) {
          await until(page, waitingOrOver);
          await page.keyboard.type(k);
          await page.keyboard.press('Enter');
        }
        await until(page, waitingOrOver);
        await pause(400);
        const first = await runState(page);
        if (!first.href.endsWith('?clock=0&input=0%0D0%0D0%0D1%0D'))
          problems.push(origin + ': the address ' + first.href);
        await page.reload();
        await until(page, waitingOrOver);
        const again = await runState(page);
        if (again.screen !== first.screen) problems.push(origin + ': the reload shows another run');
      }
      return problems;
    },
  ],
  [
    "the terminal stays in raw mode from one of ptrain's key reads to the next",
    async (page, base) => {
      await page.goto(base[1] + 'ptrain.html?clock=0&input=0%0A1%0A1%0A0%0A2%0A1%0Axxxx%1B');
      await until(page, over);
      const modes = await page.evaluate(() => neuroTest.modes);
      // The key read of the weights' choice, the number read of the factor, the key reads
      // after each pattern, the end.
      const want = ['raw', 'line', 'raw', 'line'];
      return JSON.stringify(modes) === JSON.stringify(want)
        ? []
        : ['the modes ' + JSON.stringify(modes)];
    },
  ],
  [
    'every page keeps to its content policy, with no report; a script of its own is refused',
    async (page, base) => {
      const problems = [];
      const pages = [
        'index.html',
        'xornet.html?clock=1&input=2%0A5%0A',
        'stepnet.html?clock=0',
        'man/ptrain.html',
        'licences.html',
      ];
      for (const origin of base)
        for (const p of pages) {
          await page.goto(origin + p);
          if (p.includes('?')) await until(page, waitingOrOver);
          await pause(200);
          const before = await page.evaluate(() => neuroTest.violations);
          if (before.length) problems.push(origin + p + ': ' + before.join('; '));
          const refused = await page.evaluate(async () => {
            const s = document.createElement('script');
            s.textContent = 'window.inlineRan = true';
            document.head.appendChild(s);
            await new Promise((done) => setTimeout(done, 100));
            return !window.inlineRan && neuroTest.violations.length > 0;
          });
          if (!refused) problems.push(origin + p + ': an inline script ran, or was not reported');
        }
      return problems;
    },
  ],
  [
    "axe-core finds no violation on the index, a program's page and a manual page",
    async (page, base) => {
      const axe = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
      const problems = [];
      for (const p of ['index.html', 'ptrain.html?clock=0', 'man/ptrain.html', 'licences.html']) {
        await page.goto(base[0] + p);
        if (p.includes('?')) await until(page, waitingOrOver);
        await page.evaluate(axe);
        const found = await page.evaluate(async () =>
          (await axe.run(document)).violations.map(
            (v) => v.id + ': ' + v.nodes.map((n) => n.target.join(' ')).join(', '),
          ),
        );
        problems.push(...found.map((f) => p + ': ' + f));
      }
      return problems;
    },
  ],
];

// ---- The site's files ------------------------------------------------------------------

// Each program's one-line description, from the build's manual page.
const description = (program) =>
  /^\.Nd (.*)$/m.exec(fs.readFileSync(path.join(site, '..', 'man', program + '.1'), 'utf8'))[1];

function siteProblems() {
  const problems = [];
  const read = (name) => {
    if (fs.existsSync(path.join(site, name))) return fs.readFileSync(path.join(site, name), 'utf8');
    problems.push('no ' + name);
    return '';
  };
  const pages = [
    'index.html',
    'licences.html',
    ...programs.flatMap((p) => [p + '.html', 'man/' + p + '.html']),
  ];
  for (const name of pages) {
    const page = read(name);
    const up = name.startsWith('man/') ? '../' : '';
    const footer = /<footer[^]*?<\/footer>/.exec(page);
    if (
      !footer ||
      !footer[0].includes('neurodemos ' + version) ||
      !footer[0].includes('MIT licence')
    )
      problems.push(name + ': the footer ' + (footer && footer[0]));
    for (const [, href] of page.matchAll(/(?:href|src)="([^"?#]+)/g))
      if (!/^[a-z]+:/.test(href) && !fs.existsSync(path.join(site, path.dirname(name), href)))
        problems.push(name + ': no ' + href);
    if (!page.includes('<link rel="icon" href="' + up + 'favicon.svg"'))
      problems.push(name + ': no icon');
    if (!/^<html lang="en">$/m.test(page) || !/<main>/.test(page))
      problems.push(name + ': no lang or main');
    if (!page.includes('http-equiv="Content-Security-Policy"')) problems.push(name + ': no policy');
  }
  for (const p of programs) {
    const man = read('man/' + p + '.html');
    if (!man.includes('href="../' + p + '.html"') || !man.includes('href="../index.html"'))
      problems.push('man/' + p + '.html: no way back');
    if (!man.includes('neurodemos ' + version))
      problems.push('man/' + p + ".html: not the build's page");
  }
  const index = read('index.html');
  const lines = programs.map((p) => description(p));
  if (new Set(lines).size !== programs.length) problems.push('two programs share a description');
  for (const [i, p] of programs.entries()) {
    const item = new RegExp('href="' + p + '.html">' + p + '</a>.*— ([^<]*)</li>').exec(index);
    const want = lines[i][0].toUpperCase() + lines[i].slice(1) + '.';
    if (!item || item[1] !== want) problems.push('index: ' + p + "'s line " + (item && item[1]));
  }
  const licences = read('licences.html')
    .replace(/&quot;/g, '"')
    .replace(/&#x27;/g, "'")
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&amp;/g, '&');
  for (const file of ['LICENSE', 'node_modules/@xterm/xterm/LICENSE', 'node_modules/uplot/LICENSE'])
    if (!licences.includes(fs.readFileSync(path.join(root, file), 'utf8').trim()))
      problems.push('licences.html lacks ' + file);
  return problems;
}

// ---- Chromium alone: twenty runs, and a phone --------------------------------------------

async function memoryProblems(browser, base) {
  const page = await browser.newPage();
  const cdp = await page.createCDPSession();
  // Measured once the page has settled and its garbage is collected: the heap in use, and
  // the nodes of the page's document, text nodes and all.  The pictures draw at the next
  // animation frames after the run's last line, and their data and drawing are tasks of their
  // own, later on a busy machine; so a reading is taken again, half a second on, until two in
  // a row agree within half a megabyte (a run's transient data is gone by then, and what a run
  // leaves behind is not).
  const reading = async () => {
    await page.evaluate(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done()))),
    );
    await pause(500);
    for (let i = 0; i < 3; i++) await cdp.send('HeapProfiler.collectGarbage');
    const { usedSize } = await cdp.send('Runtime.getHeapUsage');
    const nodes = await page.evaluate(() => {
      const walker = document.createTreeWalker(document, NodeFilter.SHOW_ALL);
      let n = 0;
      while (walker.nextNode()) n++;
      return n;
    });
    return { heap: usedSize / 1e6, nodes };
  };
  const measure = async () => {
    let before = await reading();
    for (let tries = 0; tries < 10; tries++) {
      const now = await reading();
      if (Math.abs(now.heap - before.heap) < 0.5 && now.nodes === before.nodes) return now;
      before = now;
    }
    return before;
  };
  await page.goto(base[0] + 'xornet.html?clock=1&input=1%0A32767%0A');
  let first;
  for (let cycle = 1; cycle <= 20; cycle++) {
    await until(page, over);
    if (cycle === 1) first = await measure();
    if (cycle < 20) await page.click('#again');
  }
  const last = await measure();
  const screen = await page.evaluate(() => neuroPage.transcript());
  await page.close();
  const problems = [];
  if (!screen.includes('i=32767 ')) problems.push('the last run did not reach pass 32767');
  // The pages before kept every run's charts: twenty runs took the heap from 15 to 188 MB.
  if (last.heap > first.heap + 8)
    problems.push(
      'the heap grew from ' + first.heap.toFixed(1) + ' to ' + last.heap.toFixed(1) + ' MB',
    );
  if (last.nodes > first.nodes + 100)
    problems.push('the nodes grew from ' + first.nodes + ' to ' + last.nodes);
  return problems;
}

// A phone held upright, and turned sideways.
const { phone } = support;
const turned = { ...phone.viewport, width: 844, height: 390 };
// The keys below the terminal, by the name the drivers give them.
const screenKeys = {
  Escape: 'Escape',
  'Control+C': 'Control C',
  ArrowLeft: 'Left',
  ArrowUp: 'Up',
  ArrowDown: 'Down',
  ArrowRight: 'Right',
  Tab: 'Tab',
  Enter: 'Enter',
};

// Types the keys on the phone as they wait: the keys of the row tapped, text as a phone's
// keyboard sends it, any other key pressed.
async function typeOnPhone(page, keys) {
  for (const key of keys) {
    await until(page, waitingOrOver);
    if (await page.evaluate(() => neuroPage.over)) break;
    if (screenKeys[key]) await page.tap('#keys button[aria-label="' + screenKeys[key] + '"]');
    else if (typeof key === 'object') await support.insertText(page, key.paste);
    else if ([...key].length === 1) await support.insertText(page, key);
    else await support.press(page, key);
  }
  await until(page, over);
}

// Where the text of the terminal's rows ends on the right (blanks at their ends left out),
// the terminal's box and the screen.
const extents = async (page) => ({
  right: (await page.evaluate(support.textEdges)).right,
  ...(await page.evaluate(() => {
    const box = document.getElementById('terminal').getBoundingClientRect();
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    return {
      box: { left: box.left, right: box.right },
      columns: { left: screen.left, right: screen.right },
      width: innerWidth,
      scrolled: scrollX + document.getElementById('terminal').scrollLeft,
      overflow: document.scrollingElement.scrollWidth - innerWidth,
    };
  })),
});

// Every line shown within the terminal's box, the box within the screen, the first column
// in sight and the page not wider than the screen.
function fitProblems(what, e) {
  const problems = [];
  if (!(e.right <= e.box.right && e.box.right <= e.width))
    problems.push(what + ': past the right edge: ' + JSON.stringify(e));
  if (e.columns.left < 0 || e.scrolled !== 0 || e.overflow > 0)
    problems.push(what + ': scrolled sideways: ' + JSON.stringify(e));
  return problems;
}

async function phoneProblems(browser, base) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate(phone);
  await page.evaluateOnNewDocument(support.pageHooks);
  await page.evaluateOnNewDocument(watch);
  const problems = [];
  try {
    for (const [i, s] of sessions.filter((s) => s.readme).entries()) {
      await page.goto(base[i % 2] + s.program + '.html?clock=' + s.clock);
      await typeOnPhone(page, s.keys);
      const got = await runState(page);
      const row = s.program + ' on a phone: ';
      for (const text of s.expect || [])
        if (!got.screen.includes(text)) problems.push(row + 'no ' + JSON.stringify(text));
      problems.push(...(await againstNative(s.program, s.clock, got)).map((p) => row + p));
      if (s.program === 'xornet') problems.push(...fitProblems('xornet', await extents(page)));
    }
    // ptrain without an end (exclusive or), ended by the Esc below the terminal.
    await page.goto(base[0] + 'ptrain.html?clock=7');
    const keys = ['0', 'Enter', '1', 'Enter', '1', 'Enter', '0', 'Enter', '2', '1', 'Enter'];
    await typeOnPhone(page, [...keys, 'ArrowRight', 'ArrowDown', 'Tab', 'Escape']);
    const xor = await runState(page);
    if (xor.status !== 0 || !xor.presses.join('').endsWith('\x1b[C\x1b[B\t\x1b'))
      problems.push('ptrain 0 1 1 0: ' + JSON.stringify(xor.presses));
    problems.push(...(await againstNative('ptrain', 7, xor)).map((p) => 'ptrain 0 1 1 0: ' + p));
    // Stop, at a key read.
    await page.goto(base[1] + 'ptrain.html?clock=0&input=0%0A0%0A0%0A1%0A2%0A1%0A');
    await until(page, waitingOrOver);
    await page.tap('#stop');
    await until(page, over, 5000);
    const stopped = await runState(page);
    if (stopped.status !== 130) problems.push('Stop: status ' + stopped.status);
    // The widest lines of every program in the width, turned and back, the focus taken.
    for (const p of programs) {
      await page.goto(base[0] + p + '.html?clock=1');
      await until(page, waitingOrOver);
      await page.evaluate(() => document.querySelector('.xterm-helper-textarea').focus());
      problems.push(...fitProblems(p, await extents(page)));
    }
    // Turned sideways and back: the lines in the width, the font larger sideways.
    const widths = [];
    for (const [what, viewport] of [
      ['turned', turned],
      ['turned back', phone.viewport],
    ]) {
      await page.setViewport(viewport);
      await pause(300);
      const e = await extents(page);
      problems.push(...fitProblems(what, e));
      widths.push(e.columns.right - e.columns.left);
    }
    if (!(widths[0] > 500)) problems.push('turned, the font stayed small');
    // A phone keyboard: keydown 229, then a composition, and text inserted after it.
    await page.goto(base[1] + 'tlunit.html?clock=0');
    await until(page, waitingOrOver);
    await page.evaluate(async () => {
      const t = document.querySelector('.xterm-helper-textarea');
      const key = (type) =>
        t.dispatchEvent(
          new KeyboardEvent(type, { key: 'Unidentified', keyCode: 229, bubbles: true }),
        );
      const tick = () => new Promise((done) => setTimeout(done, 20));
      key('keydown');
      t.dispatchEvent(new CompositionEvent('compositionstart', { data: '', bubbles: true }));
      let text = '';
      for (const ch of '1.5') {
        if (text) key('keydown');
        text += ch;
        t.value = text;
        t.dispatchEvent(new CompositionEvent('compositionupdate', { data: text, bubbles: true }));
        t.dispatchEvent(
          new InputEvent('input', {
            data: text,
            inputType: 'insertCompositionText',
            bubbles: true,
          }),
        );
        key('keyup');
        await tick();
      }
      t.dispatchEvent(new CompositionEvent('compositionend', { data: text, bubbles: true }));
      await tick();
      for (const ch of ' 2') {
        key('keydown');
        t.value += ch;
        t.dispatchEvent(
          new InputEvent('input', {
            data: ch,
            inputType: 'insertText',
            composed: true,
            bubbles: true,
          }),
        );
        key('keyup');
        await tick();
      }
    });
    const cdp = await page.createCDPSession();
    for (const w of ['x', 'xy'])
      await cdp.send('Input.imeSetComposition', {
        text: w,
        selectionStart: w.length,
        selectionEnd: w.length,
      });
    await cdp.send('Input.insertText', { text: 'xy' });
    await pause(200);
    const typed = (await runState(page)).presses.join('');
    if (typed !== '1.5 2xy') problems.push('a phone keyboard typed ' + JSON.stringify(typed));
  } catch (e) {
    problems.push(String(e.stack || e));
  }
  await context.close();
  return problems;
}

// ---- The run of the checks -------------------------------------------------------------------

support.main(() =>
  support.pagesTest(
    browserName,
    site,
    'lesson checks',
    async ({ b, page, base, server, report }) => {
      await page.evaluateOnNewDocument(support.pageHooks);
      await page.evaluateOnNewDocument(watch);
      if (browserName === 'chromium')
        report(
          "the site's files: footers, icons, manual pages, the index, the licences",
          siteProblems(),
        );
      for (const [name, check] of checks) await report.check(name, () => check(page, base));
      if (browserName === 'chromium') {
        await report.check(
          'twenty runs of xornet one after another leave the heap and the nodes as the first',
          () => memoryProblems(b.browser, base),
        );
        await report.check(
          "a phone: the README's sessions tapped and typed, Stop, the lines in the width, a phone keyboard",
          () => phoneProblems(b.browser, base),
        );
      }
      report(
        'the server was asked for no file it lacks (an icon, say)',
        server.missing.map((m) => 'asked for ' + m),
      );
    },
    { clip: 600, pageErrors: false },
  ),
);
