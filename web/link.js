// SPDX-License-Identifier: MIT
// A run's link: the page's address, ?clock=N&input=TEXT, read when the page opens and
// written as the run goes on.  What it holds comes from anyone, so it is read with care:
//
// - the clock is a whole number of seconds in decimal (an exponent may follow, as in 1e308),
//   taken exactly modulo 2^32 as a signed 32-bit value, as the programs take the clock; the
//   link is written back with that plain integer;
// - the input is typed only as far as a keyboard could have typed it: printable text (any
//   letter or sign), Enter, Tab, Backspace and the other control keys, Esc alone or with a
//   key (Alt and the key), and the keys that send escape sequences (the cursor, editing and
//   function keys of the program's key table, modifiers and all, the Linux console's
//   function keys, the keypad).  Control characters of the C1 set, NUL, other escape
//   sequences, strings for the terminal (OSC, DCS, ...), a '%' that begins no %XX and
//   bytes that are not UTF-8 are left out, and counted;
// - an input of more than LONGEST characters in the address is not typed at all: servers
//   refuse such addresses, and the page never writes one;
// - &paste=A-B,C-D names the parts of the input that were pasted (from character A to
//   before B, counted in the input's characters): each is handed over at once, when the
//   program first waits after the text before it, as the paste was.
//
// Which escape sequences are keys, and how a text splits into key presses, the program's
// own key decoder tells (the module's keyPressLength and keySecond).
(function (global) {
  'use strict';

  const LONGEST = 32768;
  const ESC = 0x1b;
  const encoder = new TextEncoder();
  // Decoders that keep a byte-order mark, as they keep every other character.
  const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
  const strict = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });
  const OTHER_KEY = 255; // the second code of a sequence the key table does not know

  // ---- The clock -------------------------------------------------------------------------

  // The clock a link's text gives, or null for a text that is no whole number.
  function clockOf(text) {
    const m = /^([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$/.exec(text.trim());
    if (!m || m[2] + (m[3] || '') === '') return null;
    let digits = m[2] + (m[3] || '');
    // How far the exponent moves the decimal point to the right of the digits' end.
    const shift = Math.max(-1e9, Math.min(1e9, Number(m[4] || 0))) - (m[3] || '').length;
    if (shift < 0) {
      const point = Math.max(0, digits.length + shift);
      if (/[1-9]/.test(digits.slice(point))) return null; // not whole
      digits = digits.slice(0, point);
    }
    const SPAN = 4294967296;
    let value = 0;
    for (let i = 0; i < digits.length; i++) value = (value * 10 + digits.charCodeAt(i) - 48) % SPAN;
    // 10^32 is a multiple of 2^32: so is any number with 32 zeros at its end.
    for (let k = 0; k < Math.min(shift, 32); k++) value = (value * 10) % SPAN;
    if (shift >= 32) value = 0;
    if (m[1] === '-') value = (SPAN - value) % SPAN;
    return value >= SPAN / 2 ? value - SPAN : value;
  }

  // ---- The input as the address holds it -------------------------------------------------

  // The raw text of the first input= of the query, as written in the address.
  function rawInput(search) {
    for (const part of search.replace(/^\?/, '').split('&'))
      if (part === 'input' || part.startsWith('input=')) return part.slice(6);
    return '';
  }

  // The raw text decoded as an address writes it: '+' a space, %XX a byte.  A '%' that
  // begins no %XX and bytes that are not UTF-8 are left out; returns [text, left out].
  function decoded(raw) {
    const bytes = [];
    let left = 0;
    for (let i = 0; i < raw.length; i++) {
      const c = raw.charCodeAt(i);
      if (c === 37 /* % */ && /^[0-9A-Fa-f]{2}$/.test(raw.substr(i + 1, 2))) {
        bytes.push(parseInt(raw.substr(i + 1, 2), 16));
        i += 2;
      } else if (c === 37) {
        left++;
      } else {
        bytes.push(...encoder.encode(raw[i] === '+' ? ' ' : raw[i]));
      }
    }
    const all = Uint8Array.from(bytes);
    try {
      return [strict.decode(all), left];
    } catch (e) {
      // Character by character: the first length of 1 to 4 bytes that is one character.
      let text = '';
      for (let i = 0; i < all.length;) {
        const n = [1, 2, 3, 4].find((k) => {
          try {
            return [...strict.decode(all.subarray(i, i + k))].length === 1;
          } catch (e) {
            return false;
          }
        });
        if (n === undefined) {
          left++;
          i++;
        } else {
          text += strict.decode(all.subarray(i, i + n));
          i += n;
        }
      }
      return [text, left];
    }
  }

  // ---- Key presses -------------------------------------------------------------------------

  const isPrintable = (ch) => /^[\p{L}\p{M}\p{N}\p{P}\p{S}\p{Zs}]$/u.test(ch);
  const isPrintableAscii = (b) => b >= 0x20 && b < 0x7f;
  // A byte that a key sends by itself: printable, or a control key (not NUL).
  const isKeyByte = (b) => b > 0 && b < 0x80;
  // The second byte of the strings for the terminal: OSC, DCS, SOS, PM, APC.
  const STRINGS = [0x5d, 0x50, 0x58, 0x5e, 0x5f];

  // The bytes of the character that begins with b (valid UTF-8: the text was a string).
  const charLength = (b) => (b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4);
  const isContinuation = (b) => b >= 0x80 && b < 0xc0;

  // The end of a string for the terminal whose text begins at i: after BEL, ESC \ or
  // U+009C, or the end of the bytes.
  function stringEnd(bytes, i) {
    for (; i < bytes.length; i++) {
      if (bytes[i] === 0x07) return i + 1;
      if (bytes[i] === ESC && bytes[i + 1] === 0x5c) return i + 2;
      if (bytes[i] === 0xc2 && bytes[i + 1] === 0x9c) return i + 2;
    }
    return bytes.length;
  }

  // The length of the first key press of the bytes, by the key decoder: tried on a few
  // bytes first, since a key press is short, and on more while it takes all of them.
  function pressLength(bytes, module) {
    for (let window = 64; ; window *= 4) {
      const part = bytes.subarray(0, window);
      const length = module.keyPressLength(part);
      if (length < part.length || window >= bytes.length) return length;
    }
  }

  // What begins at i: [its length in bytes, whether a key sends it].
  function unitAt(bytes, i, module) {
    const b = bytes[i];
    if (b === ESC) {
      const length = pressLength(bytes.subarray(i), module);
      const second = bytes[i + 1];
      if (length === 1) return [1, true]; // Esc
      if (STRINGS.includes(second)) return [stringEnd(bytes, i + 2) - i, false];
      if (second === 0x5b /* [ */) {
        if (bytes[i + 2] === 0x5b) return [length, length === 3 || isPrintableAscii(bytes[i + 3])];
        const press = bytes.subarray(i, i + length);
        return [length, length === 2 || module.keySecond(press) !== OTHER_KEY];
      }
      if (second === 0x4f /* O */) return [length, length === 2 || isPrintableAscii(bytes[i + 2])];
      if (second < 0x80) return [2, isKeyByte(second)]; // Alt and a key
      const n = charLength(second);
      return [1 + n, isPrintable(decoder.decode(bytes.subarray(i + 1, i + 1 + n)))];
    }
    if (b < 0x80) return [1, isKeyByte(b)];
    const n = charLength(b);
    const ch = decoder.decode(bytes.subarray(i, i + n));
    if (isPrintable(ch)) return [n, true];
    if (ch === '\u009b') {
      // A control sequence of the C1 set: to its final byte.
      let end = i + n;
      while (end < bytes.length && bytes[end] >= 0x20 && bytes[end] < 0x40) end++;
      if (end < bytes.length && bytes[end] >= 0x40 && bytes[end] < 0x7f) end++;
      return [end - i, false];
    }
    if ([0x90, 0x98, 0x9d, 0x9e, 0x9f].includes(ch.charCodeAt(0)))
      return [stringEnd(bytes, i + n) - i, false];
    return [n, false];
  }

  // The characters of UTF-8 bytes.
  function characters(bytes) {
    let n = 0;
    for (const b of bytes) if (!isContinuation(b)) n++;
    return n;
  }

  // The part of the text that a keyboard types: {bytes, left: characters left out,
  // pastes: the pasted parts as [from, to) in the bytes}.  `spans` are the pasted parts of
  // the text, [from, to) in its characters: a key press that begins in one belongs to it.
  function typeable(text, module, spans) {
    const bytes = encoder.encode(text);
    const kept = [];
    const pastes = [];
    let left = 0;
    let at = 0; // the kept bytes so far
    let character = 0; // the characters of the text so far
    let span = null; // the span that the last kept key press belongs to
    for (let i = 0; i < bytes.length;) {
      let [length, isKey] = unitAt(bytes, i, module);
      // A key press that ends inside a character (ESC O and an accented letter) is no key.
      while (isContinuation(bytes[i + length])) {
        length++;
        isKey = false;
      }
      const unit = bytes.subarray(i, i + length);
      if (isKey) {
        const inside = spans.find(([from, to]) => character >= from && character < to) || null;
        if (inside && inside === span) pastes[pastes.length - 1][1] = at + unit.length;
        else if (inside) pastes.push([at, at + unit.length]);
        span = inside;
        kept.push(unit);
        at += unit.length;
      } else left += characters(unit);
      character += characters(unit);
      i += length;
    }
    const all = new Uint8Array(at);
    at = 0;
    for (const u of kept) {
      all.set(u, at);
      at += u.length;
    }
    return { bytes: all, left, pastes };
  }

  // The pasted parts that a link names, "A-B,C-D": [[A, B], [C, D]], in order and apart;
  // a part that is not two whole numbers in order, or that overlaps the one before, is
  // left out.
  function spansOf(text) {
    const spans = [];
    for (const part of (text || '').split(',')) {
      const m = /^(\d{1,6})-(\d{1,6})$/.exec(part);
      if (!m || +m[1] >= +m[2]) continue;
      if (spans.length && +m[1] < spans[spans.length - 1][1]) continue;
      spans.push([+m[1], +m[2]]);
    }
    return spans;
  }

  // ---- Reading and writing ---------------------------------------------------------------

  // What the address holds: {clock, clockText, tooLong, embed, present, input(module)}.
  // clock is null without a clock, or with one that is no whole number (clockText has it
  // then); embed and present tell whether the page is to show the run in a frame (embed=1)
  // or step by step (present=1); input(module) gives {bytes, text, left, pastes}: what the
  // link types, and which parts of its bytes are handed over at once.
  function read(search) {
    const params = new URLSearchParams(search);
    const clockText = params.has('clock') ? params.get('clock') : null;
    const raw = rawInput(search);
    const tooLong = raw.length > LONGEST;
    return {
      clock: clockText === null ? null : clockOf(clockText),
      clockText,
      tooLong,
      embed: params.get('embed') === '1',
      present: params.get('present') === '1',
      input(module) {
        if (tooLong || raw === '')
          return { bytes: new Uint8Array(0), text: '', left: 0, pastes: [] };
        const [text, malformed] = decoded(raw);
        const kept = typeable(text, module, spansOf(params.get('paste')));
        return {
          bytes: kept.bytes,
          text: decoder.decode(kept.bytes),
          left: kept.left + malformed,
          pastes: kept.pastes,
        };
      },
    };
  }

  // The query of a run's link, or null when its input is too long for one; `pastes` are
  // the pasted parts of what was typed, [from, to) in its characters.
  function write(clock, typed, pastes = []) {
    const input = encodeURIComponent(typed);
    if (input.length > LONGEST) return null;
    const paste = pastes.map(([from, to]) => from + '-' + to).join(',');
    return '?clock=' + clock + (typed ? '&input=' + input : '') + (paste ? '&paste=' + paste : '');
  }

  // The characters of a text, as the pasted parts of a link count them.
  const length = (text) => characters(encoder.encode(text));

  global.NeuroLink = { read, write, clockOf, pressLength, length, LONGEST };
})(typeof window !== 'undefined' ? window : globalThis);
