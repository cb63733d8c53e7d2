// SPDX-License-Identifier: MIT
// What the tests of the pages share: the browsers, driven by puppeteer-core (Chromium over
// its own protocol, Firefox over WebDriver BiDi), keys typed and text pasted as a user
// does, the native program typed at on a pseudo-terminal, a static server, how much of a
// screenshot is drawn, and the tally of a test's checks.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { spawn } = require('child_process');

// Types the key presses (texts of one byte a character) at the native program of the build
// in NATIVE on a pseudo-terminal at the clock, each when it waits; resolves to what the
// terminal showed and the exit status (native_session.py).  With `leave`, the run is left
// where it waits after the last key: the screen is what it shows there (the status null).
function runNative(native, program, clock, presses, { leave = false } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [path.join(__dirname, 'native_session.py')]);
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
    });
    child.stderr.pipe(process.stderr);
    child.on('close', (code) =>
      code === 0 ? resolve(JSON.parse(out)) : reject(new Error('native_session: ' + code)),
    );
    child.stdin.end(
      JSON.stringify({
        program: path.join(native, program, program),
        clock,
        fakeclock: path.join(native, 'tests', 'libfakeclock.so'),
        keys: presses,
        leave,
      }),
    );
  });
}

// A plain static server of the folder ROOT on the loopback address (no special headers),
// taking addresses of up to 64 KiB; server.missing lists the paths asked for that it did
// not have.
const types = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
};
function serve(root) {
  const missing = [];
  const server = http.createServer({ maxHeaderSize: 65536 }, (req, res) => {
    const file = path.join(root, decodeURIComponent(new URL(req.url, 'http://x').pathname));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      missing.push(req.url);
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  server.missing = missing;
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The share of the pixels of a PNG that are not the page's white, measured in a blank page
// beside the page (whose policy may not let it show an image of the test's).
async function inked(page, png) {
  const blank = await page.browserContext().newPage();
  try {
    return (await decodePng(blank, png)).ink;
  } finally {
    await blank.close();
  }
}

// A PNG decoded in a page that may show it: its size, and the share of its pixels that are
// not white.
function decodePng(page, png) {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    let ink = 0;
    for (let k = 0; k < px.length; k += 4) if (765 - px[k] - px[k + 1] - px[k + 2] > 60) ink++;
    return { width: img.width, height: img.height, ink: ink / (px.length / 4) };
  }, Buffer.from(png).toString('base64'));
}

// The nine programs, and the switches that start Debian's chromium headless for a test.
const programs = [
  'tlunit',
  'ptrain',
  'sigmoid',
  'slopetab',
  'xornet',
  'annealnet',
  'stepnet',
  'gradenet',
  'recallnet',
];
const chromiumArgs = [
  '--headless',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--disable-quic',
  ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
];

// The tally of a test's checks: report(name, problems) prints "ok      NAME", or
// "FAILED  NAME" and each problem on a line of its own, indented two spaces (cut at CLIP
// characters, where given); finish() prints the counts and ends the test, failed if a check
// failed.
function tally({ clip = Infinity } = {}) {
  let passed = 0,
    failed = 0;
  const cut = (p) => (p.length > clip ? p.slice(0, clip) + '...' : p);
  return {
    report(name, problems) {
      if (problems.length) failed++;
      else passed++;
      console.log(
        (problems.length ? 'FAILED  ' : 'ok      ') +
          name +
          problems.map((p) => '\n  ' + cut(p)).join(''),
      );
    },
    finish() {
      console.log(passed + ' passed, ' + failed + ' failed');
      process.exit(failed ? 1 : 0);
    },
  };
}

// ---- The browsers ---------------------------------------------------------------------------

// Starts Debian's chromium or firefox-esr (or CHROMIUM, FIREFOX) headless, with a fresh
// profile; Firefox saves a download to DOWNLOADS without asking.  Gives {browser, name,
// downloads, close()}.
const DOWNLOADS = path.join(require('os').tmpdir(), 'neuro-downloads-' + process.pid);
async function launch(name) {
  const puppeteer = require('puppeteer-core');
  const profile = fs.mkdtempSync(path.join(require('os').tmpdir(), 'neuro-' + name + '-'));
  fs.mkdirSync(DOWNLOADS, { recursive: true });
  const both = {
    headless: true,
    userDataDir: profile,
    defaultViewport: { width: 1280, height: 900 },
    protocolTimeout: 180000,
  };
  const browser = await puppeteer.launch(
    name === 'chromium'
      ? { ...both, executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: chromiumArgs }
      : {
          ...both,
          browser: 'firefox',
          executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
          timeout: 30000,
          extraPrefsFirefox: {
            'browser.download.folderList': 2,
            'browser.download.dir': DOWNLOADS,
            'browser.download.useDownloadDir': true,
            'browser.download.always_ask_before_handling_new_types': false,
            'browser.helperApps.neverAsk.saveToDisk': 'text/plain,image/svg+xml,image/png',
          },
        },
  );
  return {
    browser,
    name,
    downloads: DOWNLOADS,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
      fs.rmSync(DOWNLOADS, { recursive: true, force: true });
    },
  };
}

// Waits until f() holds in the page (or a frame).
const until = (page, f, timeout = 60000, arg) =>
  page.waitForFunction(f, { polling: 10, timeout }, arg);

// Waits MS milliseconds in the test.
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// Presses a key by the name the drivers give it, with the modifiers before a '+'
// (Control+U, Alt+x, Shift+Tab, Control+Backslash); a character is typed as it is.
async function press(page, key) {
  const parts = key.length > 1 ? key.split('+') : [key];
  let last = parts.pop();
  if (/^[A-Z]$/.test(last) && parts.length) last = last.toLowerCase();
  for (const m of parts) await page.keyboard.down(m);
  if ([...last].length === 1 && !parts.length) await page.keyboard.type(last);
  else await page.keyboard.press(last);
  for (const m of parts.reverse()) await page.keyboard.up(m);
}

// Text inserted at once where the focus is, as a phone's keyboard or a driver inserts it.
const insertText = (page, text) =>
  page.evaluate((t) => document.execCommand('insertText', false, t), text);

// Text pasted into the terminal (or the element `into`), as the browser pastes the
// clipboard's text: a paste event with the text, or where the browser gives a script's paste
// event no text (Firefox), the page's own paste of it (neuroPage[hook]: the terminal's paste,
// which is what the terminal does with the event's text).
const paste = (page, text, { into = '.xterm-helper-textarea', hook = 'paste' } = {}) =>
  page.evaluate(
    (t, into, hook) => {
      const data = new DataTransfer();
      data.setData('text/plain', t);
      const event = new ClipboardEvent('paste', {
        clipboardData: data,
        bubbles: true,
        cancelable: true,
      });
      if (event.clipboardData.getData('text/plain') !== t) return neuroPage[hook](t);
      document.querySelector(into).dispatchEvent(event);
    },
    text,
    into,
    hook,
  );

// A file that appears in the folder, once written whole.
async function downloaded(folder, name, timeout = 10000) {
  const file = path.join(folder, name);
  for (const start = Date.now(); Date.now() - start < timeout;) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.part') && fs.statSync(file).size > 0)
      return fs.readFileSync(file);
    await pause(50);
  }
  throw new Error('no download ' + name + ' in ' + folder);
}

// A phone held upright, as Chromium emulates it: touch, 390 × 844, a mobile user agent.
const phone = {
  viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  userAgent:
    'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36',
};

// Lets Chromium save the page's downloads in the folder (Firefox does from its prefs).
async function allowDownloads(b, page) {
  if (b.name !== 'chromium') return;
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: b.downloads });
}

// ---- The page's run -------------------------------------------------------------------------

// In the page before its scripts (an init script, the first one): neuroWrap(name, method,
// wrap), which replaces the method of the class that the page's script defines as
// window[name], when it does, by wrap(the method).
function pageHooks() {
  window.neuroWrap = (name, method, wrap) => {
    let value;
    Object.defineProperty(window, name, {
      configurable: true,
      get: () => value,
      set(c) {
        c.prototype[method] = wrap(c.prototype[method]);
        value = c;
      },
    });
  };
}

// Whether the page's run has ended; whether it waits for a key press or has ended.
const over = () => window.neuroPage && neuroPage.over;
const waitingOrOver = () => window.neuroPage && (neuroPage.waiting || neuroPage.over);

// In a program's page (or its frame): where the text of the terminal's rows ends on the
// right, the right edge of the last character of a row that is not a blank (right), and where
// the program's widest line ends in the 80 columns, as the page's table of them has it
// (widest).
function textEdges() {
  let right = 0;
  const range = document.createRange();
  for (const row of document.querySelectorAll('.xterm-rows > div')) {
    const text = row.textContent.replace(/\s+$/, '');
    const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
    let seen = 0;
    for (let node; (node = walker.nextNode());)
      for (let k = 0; k < node.data.length; k++, seen++)
        if (seen === text.length - 1) {
          range.setStart(node, k);
          range.setEnd(node, k + 1);
          right = Math.max(right, range.getBoundingClientRect().right);
        }
  }
  const cells = document.querySelector('.xterm-screen').getBoundingClientRect();
  const program = document.body.dataset.program;
  return { right, widest: cells.left + (cells.width / 80) * NeuroScreen.WIDEST[program] };
}

// What the page's run showed and typed, its link and clock, the address and the note.
const runState = (page) =>
  page.evaluate(() => ({
    screen: neuroPage.transcript(),
    status: neuroPage.status,
    presses: neuroPage.presses(),
    link: neuroPage.link(),
    clock: neuroPage.clock,
    href: location.href,
    notice: document.getElementById('notice').hidden
      ? null
      : document.getElementById('notice').textContent,
  }));

// Where two screens first differ, with what stands around it in each.
function firstDifference(want, got) {
  let i = 0;
  while (i < want.length && i < got.length && want[i] === got[i]) i++;
  const from = Math.max(0, i - 60);
  return (
    'at byte ' +
    i +
    ':\n    native:  ' +
    JSON.stringify(want.slice(from, i + 60)) +
    '\n    browser: ' +
    JSON.stringify(got.slice(from, i + 60))
  );
}

// A test of the pages: a static server of the site, the browser, one page (Firefox ends
// the session when its last page closes) with its errors gathered, and the tally.
// body({b, page, base, server, report}) runs the checks; report(name, problems) adds the
// page's errors since the last report (unless pageErrors is false: a test that makes the
// page refuse a script of its own, which Firefox reports as an error).  base is [from
// disk, from the server]; clip is the tally's.
async function pagesTest(browserName, site, what, body, { clip, pageErrors = true } = {}) {
  const server = await serve(site);
  const base = ['file://' + site + '/', 'http://127.0.0.1:' + server.address().port + '/'];
  const b = await launch(browserName);
  const counts = tally({ clip });
  const started = Date.now();
  const page = await b.browser.newPage();
  let errors = [];
  if (pageErrors) page.on('pageerror', (e) => errors.push(e.message));
  const report = (name, problems) => {
    problems.push(...errors.map((e) => 'page error: ' + e));
    errors = [];
    counts.report(name + ' (' + browserName + ')', problems);
  };
  // A check's problems, or the error that stopped it.
  report.check = async (name, check) => {
    let problems;
    try {
      problems = await check();
    } catch (e) {
      problems = [String(e.stack || e)];
    }
    report(name, problems);
  };
  try {
    await body({ b, page, base, server, report });
  } finally {
    await b.close();
    server.close();
  }
  console.log(what + ' in ' + ((Date.now() - started) / 1000).toFixed(1) + ' s');
  counts.finish();
}

// Runs a test's main, ending it failed on an error.
function main(f) {
  f().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}

module.exports = {
  pageHooks,
  over,
  waitingOrOver,
  runState,
  textEdges,
  firstDifference,
  pagesTest,
  main,
  runNative,
  inked,
  decodePng,
  serve,
  programs,
  launch,
  until,
  pause,
  press,
  insertText,
  paste,
  downloaded,
  allowDownloads,
  phone,
};
