// SPDX-License-Identifier: MIT
// The pages' line discipline (web/terminal.js), the text of a screen (web/screen_text.js)
// and their reading of a link (web/link.js), under node: what the echo shows of a C1
// control, a number read's one line at a time, typed-ahead bytes taken in constant time
// each, the text as a screen shows it, the clock of a link, the part of a link's input
// that a keyboard types, split and told apart by the key decoder of a program's module,
// and the parts of it that were pasted.
//
//     node tests/web/link_and_terminal_test.js MODULE
//
// MODULE is a program of the web build (build/web/ptrain/ptrain.js, say).
'use strict';

const { test, before } = require('node:test');
const assert = require('node:assert/strict');
const path = require('path');
const { LineDiscipline } = require('../../web/terminal.js');
const { ScreenText } = require('../../web/screen_text.js');
require('../../web/link.js');
const { NeuroLink } = globalThis;

const modulePath = path.resolve(process.argv[2] || 'build/web/ptrain/ptrain.js');
let decoder; // the module, whose key decoder splits a link's text
before(async () => {
  decoder = await require(modulePath)({ noInitialRun: true });
});

const bytes = (text) => Buffer.from(text, 'latin1');
const latin1 = (chunks) => Buffer.concat(chunks.map((c) => Buffer.from(c))).toString('latin1');

// A line discipline in line mode, and what it has shown.
function discipline() {
  const shown = [];
  const tty = new LineDiscipline(
    (b) => shown.push(b),
    () => {},
  );
  return { tty, screen: () => latin1(shown) };
}

test('the echo shows a C1 control as cat -v shows its code, and Backspace erases it whole', () => {
  // Each row: the key presses (Latin-1 text of their bytes), what the screen shows.
  const rows = [
    [['\xc2\x9b2J'], 'M-^[2J'],
    [['\xc2\x9d8;;http://x/\xc2\x9c'], 'M-^]8;;http://x/M-^\\'],
    [['\xc2', '\x9b'], 'M-^['], // its two bytes in two presses
    [['\xc2\x80\xc2\x9f'], 'M-^@M-^_'],
    [['\xc3\xa9', '\xc2\xa0'], '\xc3\xa9\xc2\xa0'], // é and a no-break space, as they are
    [['a\xc2\x9b', '\x7f'], 'aM-^[\b \b\b \b\b \b\b \b'],
    [['\xc2', '\x7f'], ''], // a C2 alone, never shown, erased
    [['\xc2', '\r'], '\xc2\r\n'],
    [['\xc2\x9b', '\x12'], 'M-^[^R\r\nM-^['], // Ctrl-R shows the line again
  ];
  for (const [presses, want] of rows) {
    const { tty, screen } = discipline();
    for (const p of presses) tty.receive(bytes(p));
    assert.equal(screen(), want, JSON.stringify(presses));
  }
});

test('the line read holds the bytes typed, a C1 control among them', () => {
  const { tty } = discipline();
  tty.receive(bytes('1\xc2\x9b2\r'));
  assert.equal(latin1([tty.takeLine(4096)]), '1\xc2\x9b2\n');
});

test("a read takes one line at a time, also of what the key mode left: ptrain's pasted answers", () => {
  // Pasted at the first number read (the browser's paste ends lines with CR): four
  // responses, the key of own weights, three weights and the factor, thirty key presses.
  const { tty } = discipline();
  tty.receive(bytes('0\r0\r0\r1\r10\r0\r0\r1\r' + 'x'.repeat(30)));
  const lines = (n) => Array.from({ length: n }, () => latin1([tty.takeLine(4096)]));
  assert.deepEqual(lines(4), ['0\n', '0\n', '0\n', '1\n']);
  tty.setRaw(true);
  assert.equal(tty.takeByte(), '1'.charCodeAt(0));
  tty.setRaw(false); // the rest is one "line" now, read a line at a time
  assert.deepEqual(lines(4), ['0\n', '0\n', '0\n', '1\n']);
  tty.setRaw(true);
  const keys = Array.from({ length: 30 }, () => tty.takeByte());
  assert.equal(String.fromCharCode(...keys), 'x'.repeat(30));
  assert.equal(tty.takeByte(), -1);
  // A read with less room takes what fits, up to the line end.
  tty.setRaw(false);
  tty.receive(bytes('12345\r6\r'));
  assert.deepEqual(
    [2, 2, 2, 2].map((n) => latin1([tty.takeLine(n)])),
    ['12', '34', '5\n', '6\n'],
  );
});

test('the text as the screen shows it: erased characters, the clearing, wrapped rows', () => {
  // Each row: the bytes for the screen, in the pieces they come in, and the text.
  const rows = [
    [['\x1b[H\x1b[2JPlease enter weight 1: '], 'Please enter weight 1: '],
    [['Please enter weight 1: 12\b \b\r\n'], 'Please enter weight 1: 1 \n'], // the blank written
    [['ab\b \bc\r\n'], 'ac\n'],
    [['old line\r\n', '\x1b[H\x1b[2J', 'new'], 'new'],
    [['x'.repeat(85) + '\r\ny'], 'x'.repeat(85) + '\ny'], // 80 columns, then the next row
    [['a\tb\r\n'], 'a       b\n'],
    [['a\x1b[31mb\x07c'], 'abc'],
    [['\xc3', '\xa9t\xc3\xa9'], 'été'], // a character in two pieces
    [['1^C'], '1^C'],
    [['abc\rX'], 'Xbc'],
    [['0 1 1 1 0 0 1 0 '], '0 1 1 1 0 0 1 0 '], // blanks at the end of a line kept
  ];
  for (const [pieces, text] of rows) {
    const screen = new ScreenText();
    for (const p of pieces) screen.feed(bytes(p));
    assert.equal(screen.text(), text, JSON.stringify(pieces));
  }
});

test('a megabyte typed ahead is taken a byte at a time, and moved between the modes, at once', () => {
  const { tty } = discipline();
  const n = 1 << 20;
  const typed = new Uint8Array(n).map((_, i) => 32 + (i % 90));
  const start = Date.now();
  tty.setRaw(true);
  tty.receive(typed);
  tty.setRaw(false); // what raw mode left: one line without its end
  tty.setRaw(true);
  let same = true;
  for (let i = 0; i < n; i++) if (tty.takeByte() !== typed[i]) same = false;
  assert.ok(same, 'the bytes come back in their order');
  assert.equal(tty.takeByte(), -1);
  tty.setRaw(false);
  tty.receive(typed);
  tty.receive(bytes('\r'));
  let line = 0;
  for (let part; (part = tty.takeLine(4096)) !== null && part.length > 0;) line += part.length;
  assert.equal(line, n + 1);
  assert.ok(Date.now() - start < 3000, 'took ' + (Date.now() - start) + ' ms');
});

test('the clock of a link: a whole number, modulo 2^32, as a signed 32-bit value', () => {
  const rows = [
    ['0', 0],
    ['1700000000', 1700000000],
    ['2147483647', 2147483647],
    ['2147483648', -2147483648],
    ['4294967295', -1],
    ['4294967297', 1],
    ['-1', -1],
    ['-2147483649', 2147483647],
    ['9007199254740993', 1], // 2^53 + 1
    ['18446744073709551617', 1], // 2^64 + 1
    ['-18446744073709551617', -1],
    ['1' + '0'.repeat(400), 0], // 10^400, a multiple of 2^32
    ['1e308', 0],
    ['1e3', 1000],
    ['12.5e1', 125],
    ['1.000', 1],
    ['-0', 0],
    [' 5', 5], // ?clock=+5: the '+' reads as a space
    ['1.5', null],
    ['1e-3', null],
    ['abc', null],
    ['0x10', null],
    ['Infinity', null],
    ['', null],
  ];
  for (const [text, want] of rows) assert.equal(NeuroLink.clockOf(text), want, text);
});

test("a link's input: what a keyboard types of it, the rest left out and counted", () => {
  // The input as the address writes it, the text typed, and the characters left out.
  const rows = [
    ['2%0A5%0A', '2\n5\n', 0],
    ['1+2', '1 2', 0],
    ['%C3%A9%E2%82%AC', 'é€', 0],
    // Keys: Ctrl-Up, Up, F1, F1 of the Linux console, a keypad key, Alt-x, Alt-é, Esc, Tab,
    // Backspace, Ctrl-C.
    [
      '%1B%5B1;5A%1B%5BA%1BOP%1B%5B%5BA%1BOp%1Bx%1B%C3%A9%1B%09%7F%03',
      '\x1b[1;5A\x1b[A\x1bOP\x1b[[A\x1bOp\x1bx\x1bé\x1b\t\x7f\x03',
      0,
    ],
    ['1%C2%9B2J%0A', '1\n', 3], // a control sequence of the C1 set
    ['%C2%9D8;;http://x/%C2%9Clink%0A', 'link\n', 14], // a link (OSC 8) of the C1 set
    ['%1B%5D8;;http://x/%1B%5Clink', 'link', 16], // the same with ESC ] and ESC \
    ['%1B%5D0;title%07a', 'a', 10],
    ['%1BP1$r%1B%5Ca', 'a', 7], // a string for the terminal (DCS)
    ['%1B%5B2J1%0A', '1\n', 4], // clear the screen
    ['%1B%5B31m1', '1', 5],
    ['%1B%5B200~x', 'x', 6],
    ['%00a', 'a', 1],
    ['%ZZ1', 'ZZ1', 1], // a '%' that begins no %XX
    ['%C3(', '(', 1], // a byte that is not UTF-8
    ['a%E2%80%AEb', 'ab', 1], // a character of no key (U+202E)
    ['%EF%BB%BF1', '1', 1], // a byte-order mark
  ];
  for (const [raw, text, left] of rows) {
    const got = NeuroLink.read('?clock=0&input=' + raw).input(decoder);
    assert.deepEqual([got.text, got.left], [text, left], raw);
    assert.equal(Buffer.from(got.bytes).toString(), text);
  }
});

test("a link's pasted parts: handed over whole, named by characters, written back as read", () => {
  // The input and its pasted parts as the address writes them, the key presses' bytes of
  // each pasted part, and the parts as the link of the run writes them again.
  const rows = [
    ['ab%0Dc', '1-3', [[1, 3]], 'b\r'],
    ['%C3%A9%C3%A9x', '1-3', [[2, 5]], '\xc3\xa9x'], // characters, not bytes
    [
      '1%0D2%0D',
      '0-2,2-4',
      [
        [0, 2],
        [2, 4],
      ],
      '1\r',
    ],
    ['a%1B%5B2Jbc', '1-7', [[1, 3]], 'bc'], // a part of what is left out holds nothing
    ['abc', '2-1,x,1-2,1-3', [[1, 2]], 'b'], // out of order, malformed, overlapping: left out
    ['abc', '', [], ''],
  ];
  for (const [input, paste, pastes, first] of rows) {
    const got = NeuroLink.read('?clock=0&input=' + input + '&paste=' + paste).input(decoder);
    assert.deepEqual(got.pastes, pastes, input + ' ' + paste);
    if (pastes.length) assert.equal(latin1([got.bytes.subarray(...pastes[0])]), first);
  }
  assert.equal(NeuroLink.write(7, 'ab\r', [[1, 3]]), '?clock=7&input=ab%0D&paste=1-3');
  assert.equal(NeuroLink.write(7, 'ab', []), '?clock=7&input=ab');
});

test('an input of more than 32768 characters in the address is not typed; nor is a link to one written', () => {
  const at = NeuroLink.read('?input=' + 'x'.repeat(32768));
  assert.equal(at.tooLong, false);
  assert.equal(at.input(decoder).text, 'x'.repeat(32768));
  const over = NeuroLink.read('?input=' + 'x'.repeat(32769));
  assert.equal(over.tooLong, true);
  assert.equal(over.input(decoder).text, '');
  assert.equal(NeuroLink.write(5, 'x'.repeat(32768)), '?clock=5&input=' + 'x'.repeat(32768));
  assert.equal(NeuroLink.write(5, 'é'.repeat(5462)), null); // 6 characters each: 32772
  assert.equal(NeuroLink.write(-1, ''), '?clock=-1');
});
