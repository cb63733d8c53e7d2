// SPDX-License-Identifier: MIT
// The program pages in headless Chromium or Firefox beside the native programs on a
// pseudo-terminal.
//
// Each session types its keys at a page one key press at a time, each when the program
// waits for input, at a fixed clock; the same key presses (the bytes the terminal emulator
// sent for them) are then typed at the native build in a pseudo-terminal with the same
// clock (native_session.py).  What the two terminals showed, output and echo, must be the
// same bytes, and so must the exit status.  Texts from the README's examples, and the
// statuses of the fault stop, of an interrupt and of recallnet's bound, are checked too.
//
//     node browser_test.js chromium|firefox SITE_DIR NATIVE_BUILD_DIR [--only NAME]
//
// The pages are served by a plain static server (no special headers), and opened from
// file:// in the sessions marked so.  A session's replay link must reproduce its run.
// A few checks of the pages follow: the index, the focus and the screen reader mode
// from the keyboard, the downloads of the transcript and "Run again".
'use strict';

const fs = require('fs');
const path = require('path');
const support = require('./support');

const browserName = process.argv[2];
const [site, native] = process.argv.slice(3, 5).map((p) => path.resolve(p));
const only = process.argv.includes('--only')
  ? process.argv[process.argv.indexOf('--only') + 1]
  : null;

const { sessions } = require('./sessions');

// ---- The browser side -------------------------------------------------------------------
const { over, waitingOrOver, firstDifference } = support;

async function runInPage(page, url, keys) {
  await page.goto(url);
  for (const key of keys) {
    await support.until(page, waitingOrOver);
    if (await page.evaluate(() => neuroPage.over)) break;
    if (typeof key === 'object')
      await support.insertText(page, key.paste); // at once
    else await support.press(page, key); // a character, on a US keyboard or not
  }
  try {
    await support.until(page, over);
  } catch (e) {
    const screen = await page.evaluate(() => window.neuroPage && neuroPage.transcript());
    throw new Error(
      'the run did not end; the screen: ' + JSON.stringify(screen && screen.slice(-300)),
    );
  }
  return support.runState(page);
}

// ---- The pictures beside the terminal ------------------------------------------------------
// For the sessions marked `pictures`, the values that the page's pictures read must equal
// the test's own reading of what the terminal showed (the screen cleared, "\r\n" line
// ends and the echo taken out first), and a screenshot of the page at the end of the
// session, kept in SCREENSHOTS, must be non-blank where the pictures are.
const shots = path.resolve(process.env.SCREENSHOTS || path.join(site, '..', 'page-screenshots'));

function typedText(keys) {
  return keys
    .map((k) =>
      typeof k === 'object' ? k.paste : k === 'Enter' ? '\n' : [...k].length === 1 ? k : '',
    )
    .join('');
}

async function checkPictures(page, s, got) {
  const { read, fault } = await import('./transcript_reading.mjs');
  const problems = [];
  await page.evaluate(
    () => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))),
  );
  const data = await page.evaluate(() => neuroPage.pictureData());
  if (data === null) return ['the page has no pictures'];
  const text = got.screen.replace(/\x1b\[H\x1b\[2J/g, '').replace(/\r/g, '');
  const expected = JSON.parse(
    JSON.stringify({
      ...read[s.program](text, typedText(s.keys)),
      fault: fault(text),
      status: got.status,
    }),
  );
  try {
    require('assert').deepStrictEqual(data, expected);
  } catch (e) {
    problems.push(
      'the pictures read other values than the transcript holds:\n' + e.message.slice(0, 1500),
    );
  }
  fs.mkdirSync(shots, { recursive: true });
  const file = path.join(shots, s.program + '-' + browserName + '.png');
  await page.screenshot({ path: file, fullPage: true });
  const share = await support.inked(page, await (await page.$('#pictures')).screenshot());
  if (!(share > 0.01)) problems.push('the pictures are blank in ' + file);
  return problems;
}

// ---- The pages as a user meets them, keyboard alone ------------------------------------
const checks = [
  [
    'the index lists the nine programs, each with its page and its manual page',
    async (page) => {
      await page.goto('file://' + site + '/index.html');
      const links = await page.evaluate(() =>
        [...document.querySelectorAll('a')].map((a) => a.getAttribute('href')),
      );
      const problems = [];
      for (const p of support.programs)
        for (const href of [p + '.html', 'man/' + p + '.html'])
          if (!links.includes(href) || !fs.existsSync(path.join(site, href)))
            problems.push('no ' + href);
      return problems;
    },
  ],
  [
    'the terminal has the focus; Shift+Tab reaches the screen reader mode, Space switches it on',
    async (page) => {
      await page.goto('file://' + site + '/sigmoid.html?clock=0');
      await support.until(page, waitingOrOver);
      const problems = [];
      if (
        !(await page.evaluate(() =>
          document.activeElement.classList.contains('xterm-helper-textarea'),
        ))
      )
        problems.push('the terminal does not have the focus');
      await support.press(page, 'Shift+Tab');
      await page.keyboard.press(' ');
      if (!(await page.evaluate(() => document.getElementById('reader').checked)))
        problems.push('Shift+Tab and Space did not switch the screen reader mode on');
      else if (
        !(await page.waitForSelector('.xterm-accessibility', { timeout: 5000 }).catch(() => null))
      )
        problems.push('the terminal has no screen reader tree');
      return problems;
    },
  ],
  [
    "Download the bytes gives the transcript, Copy and Download its text; Run again runs the link's input again",
    async (page, base, b) => {
      await support.allowDownloads(b, page);
      await page.goto(base + 'xornet.html?clock=1&input=' + encodeURIComponent('2\n5\n'));
      await support.until(page, over);
      const screen = await page.evaluate(() => neuroPage.transcript());
      const problems = [];
      await page.click('#download-bytes');
      const file = (await support.downloaded(b.downloads, 'xornet-1-bytes.txt')).toString('latin1');
      if (file !== screen)
        problems.push('the download is not the transcript ' + firstDifference(screen, file));
      // The text as the screen shows it: for this run the bytes without the clearing of the
      // screen, with line feeds for the terminal's line ends.
      const text = screen.replace('\x1b[H\x1b[2J', '').replace(/\r\n/g, '\n');
      await page.click('#download');
      const saved = (await support.downloaded(b.downloads, 'xornet-1.txt')).toString('latin1');
      if (saved !== text) problems.push('Download is not the text ' + firstDifference(text, saved));
      await page.evaluate(() => {
        navigator.clipboard.writeText = async (t) => {
          window.copied = t;
        };
      });
      await page.click('#copy');
      const copied = await page.evaluate(() => window.copied);
      if (copied !== text)
        problems.push('Copy does not give the text ' + firstDifference(text, copied));
      if (!screen.includes('i=5 input= 1 1 output=   0.99707  mse=   0.84291\r\n'))
        problems.push('the input of the URL was not typed');
      await page.focus('#again');
      await page.keyboard.press('Enter');
      await support.until(page, over);
      const again = await page.evaluate(() => neuroPage.transcript());
      if (again !== screen)
        problems.push('Run again shows another run ' + firstDifference(screen, again));
      return problems;
    },
  ],
  [
    "a link's text is typed in the key presses of the program's key decoder",
    async (page) => {
      // ptrain's answers, then at its key reads: F1 of the Linux console broken off by a
      // digit and the rest, ESC O with a digit, Ctrl-Up, Alt-x, and Esc, which ends the run.
      const answers = '0 0 0 1\n1\n0 0 0\n1\n';
      const keys = ['\x1b[[1', '~', '\x1bO1', 'x', '\x1b[1;5A', '\x1bx', '\x1b'];
      const url = 'file://' + site + '/ptrain.html?clock=0&input=';
      const got = await runInPage(page, url + encodeURIComponent(answers + keys.join('')), []);
      const problems = [];
      const want = [...answers, ...keys];
      if (JSON.stringify(got.presses) !== JSON.stringify(want))
        problems.push(
          'the key presses ' + JSON.stringify(got.presses) + ', not ' + JSON.stringify(want),
        );
      const typed = await support.runNative(native, 'ptrain', 0, got.presses);
      if (got.screen !== typed.screen)
        problems.push('the screens differ ' + firstDifference(typed.screen, got.screen));
      if (got.status !== typed.status || got.status !== 0)
        problems.push('status ' + got.status + ', native ' + typed.status);
      return problems;
    },
  ],
  [
    "a run on the browser's clock: its link holds the clock it started from and replays it",
    async (page) => {
      const before = Math.floor(Date.now() / 1000);
      await page.goto('file://' + site + '/xornet.html?input=' + encodeURIComponent('2\n5\n'));
      await support.until(page, over);
      const first = await page.evaluate(() => ({
        screen: neuroPage.transcript(),
        link: neuroPage.link(),
        clock: neuroPage.clock,
      }));
      const problems = [];
      if (first.clock < before || first.clock > Math.floor(Date.now() / 1000))
        problems.push('the clock ' + first.clock + ' is not now');
      if (!first.link.includes('clock=' + first.clock + '&'))
        problems.push('the link ' + first.link + ' lacks the clock');
      await page.goto(first.link);
      await support.until(page, over);
      const again = await page.evaluate(() => neuroPage.transcript());
      if (again !== first.screen)
        problems.push('the link replays another run ' + firstDifference(first.screen, again));
      return problems;
    },
  ],
];

support.main(() =>
  support.pagesTest(browserName, site, 'browser sessions', async ({ b, page, base, report }) => {
    for (const s of sessions) {
      if (only && !s.name.includes(only)) continue;
      const url = (s.file ? base[0] : base[1]) + s.program + '.html?clock=' + s.clock;
      await report.check(s.name + (s.file ? ' (file://)' : ''), async () => {
        const problems = [];
        const got = await runInPage(page, url, s.keys);
        const want = await support.runNative(native, s.program, s.clock, got.presses);
        if (got.screen !== want.screen)
          problems.push('the screens differ ' + firstDifference(want.screen, got.screen));
        if (got.status !== want.status)
          problems.push('status: native ' + want.status + ', browser ' + got.status);
        if (got.status !== s.status)
          problems.push('status ' + got.status + ', expected ' + s.status);
        for (const text of s.expect || [])
          if (!got.screen.includes(text))
            problems.push('no ' + JSON.stringify(text) + ' on the screen');
        if (s.pictures) problems.push(...(await checkPictures(page, s, got)));
        if (s.replay) {
          const again = await runInPage(page, got.link, []);
          if (again.screen !== got.screen || again.status !== got.status)
            problems.push(
              'the link ' +
                got.link +
                ' replays another run ' +
                firstDifference(got.screen, again.screen),
            );
        }
        return problems;
      });
    }
    for (const [name, check] of checks.filter(([n]) => !only || n.includes(only)))
      await report.check(name, () => check(page, base[1], b));
  }),
);
