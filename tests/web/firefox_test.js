// SPDX-License-Identifier: MIT
// The program pages opened straight from disk (file://) in Firefox: a session of a few
// programs, typed by the link's input as the program waits, must show the same bytes and
// end with the same status as the same key presses typed at the native program in a
// pseudo-terminal (native_session.py), at the same clock.
//
//     node firefox_test.js SITE_DIR NATIVE_BUILD_DIR
//
// Firefox is Debian's firefox-esr (or FIREFOX), driven by puppeteer-core over WebDriver BiDi.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const support = require('./support');

const [site, native] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const browserPath = process.env.FIREFOX || '/usr/bin/firefox-esr';

const sessions = [
  {
    program: 'tlunit',
    clock: 0,
    input: '1\n1\n1.5\n',
    expect: '       1           1          1\r\n',
  },
  {
    program: 'ptrain',
    clock: 0,
    input: '0 0 0 1\n1\n0 0 0\n1\n' + 'x'.repeat(24),
    expect: 'The final weights are w1=2.000000 w2=1.000000 w0=-3.000000 \r\n',
  },
  {
    program: 'xornet',
    clock: 1,
    input: '2\n5\n',
    expect: 'i=5 input= 1 1 output=   0.99707  mse=   0.84291\r\n',
  },
  {
    program: 'recallnet',
    clock: 12345,
    input: '0 1 1 1 0 0 1 0\n1 0 0 1 1 0 0 1\n1 1 0 0 0 1 1 0\n0 0 1 1 0 0 1 0\n',
    expect: 'The final pattern is\r\n0 1 1 1 0 0 1 0 ',
  },
];

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'neuro-firefox-'));
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: browserPath,
    headless: true,
    userDataDir: profile,
    timeout: 30000,
  });
  const tally = support.tally();
  try {
    // One page for every session: Firefox ends the session when its last page closes.
    const page = await browser.newPage();
    for (const s of sessions) {
      const problems = [];
      try {
        await page.goto(
          'file://' +
            site +
            '/' +
            s.program +
            '.html?clock=' +
            s.clock +
            '&input=' +
            encodeURIComponent(s.input),
        );
        await page.waitForFunction(() => window.neuroPage && neuroPage.over, {
          polling: 20,
          timeout: 60000,
        });
        // The key presses that the link typed, as the bytes the terminal got for them.
        const got = await page.evaluate(() => ({
          screen: neuroPage.transcript(),
          status: neuroPage.status,
          presses: neuroPage.presses(),
        }));
        const want = await support.runNative(native, s.program, s.clock, got.presses);
        if (got.screen !== want.screen) problems.push('the screens differ from the native run');
        if (got.status !== want.status || got.status !== 0)
          problems.push('status ' + got.status + ', native ' + want.status);
        if (!got.screen.includes(s.expect))
          problems.push('no ' + JSON.stringify(s.expect) + ' on the screen');
      } catch (e) {
        problems.push(String(e.stack || e));
      }
      tally.report(s.program + ' from file:// in Firefox', problems);
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  tally.finish();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
