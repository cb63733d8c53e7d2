// SPDX-License-Identifier: MIT
// Runs a program's WebAssembly module under node on node's standard streams, with the
// clock of the tests: FAKE_CLOCK as the native tests' clock stand-in reads it (strtoll:
// the leading integer, held within the 64-bit range), then modulo 2^32 exactly, as the
// programs take the clock; without FAKE_CLOCK, the system's.
//
//     node tests/web/run_module.js MODULE [ARGUMENT...]
'use strict';

const path = require('path');

function testClock(fixed) {
  const digits = /^\s*([+-]?\d+)/.exec(fixed);
  let n = BigInt(digits ? digits[1] : 0);
  const limit = 2n ** 63n;
  if (n >= limit) n = limit - 1n;
  if (n < -limit) n = -limit;
  return Number(BigInt.asIntN(32, n));
}

const fixed = process.env.FAKE_CLOCK;
const options = { arguments: process.argv.slice(3) };
if (fixed !== undefined) options.clock = () => testClock(fixed);
// READS_WAIT=1: each read waits for a later task, so that the run is suspended at every
// read and resumed, as in a page.
if (process.env.READS_WAIT) options.readsWait = true;
require(path.resolve(process.argv[2]))(options);
