// SPDX-License-Identifier: MIT
// The page's way to web_exports.cpp: each function copies bytes of the page's own (a
// Uint8Array) to the stack for the call, and back what it answers.  A page calls them on
// the module it runs (they are there once the run has begun), or on a module of its own
// made with noInitialRun.

// Calls f with the address of a copy of the bytes on the stack, and gives back its answer.
function withBytesOnStack(bytes, f) {
  var top = stackSave();
  var text = stackAlloc(bytes.length);
  HEAPU8.set(bytes, text);
  var answer = f(text);
  stackRestore(top);
  return answer;
}

// The length of the first key press of the bytes.
Module['keyPressLength'] = function (bytes) {
  return withBytesOnStack(bytes, function (text) {
    return _web_key_press_length(text, bytes.length);
  });
};

// The second code of the key that a key press beginning with ESC [ gives (255 for a
// sequence the key table does not know), or -1.
Module['keySecond'] = function (bytes) {
  return withBytesOnStack(bytes, function (text) {
    return _web_key_second(text, bytes.length);
  });
};

// One "%f" read from bytes[at..]: {taken, value, negative}, the number of bytes it took,
// the float it stored (null when it stored none) and the float's sign, which the number
// of a NaN does not keep.
Module['readReal'] = function (bytes, at) {
  var top = stackSave();
  var rest = bytes.subarray(at);
  var result = stackAlloc(8 + rest.length);
  HEAPU8.set(rest, result + 8);
  var stored = _web_read_real(result + 8, rest.length, result, result + 4) !== 0;
  var read = {
    taken: HEAPU32[result >> 2],
    value: stored ? HEAPF32[(result + 4) >> 2] : null,
    negative: stored && HEAPU32[(result + 4) >> 2] >>> 31 === 1,
  };
  stackRestore(top);
  return read;
};
