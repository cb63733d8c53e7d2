// SPDX-License-Identifier: MIT
// Run as `node PROGRAM.js`, the module runs the program on node's standard streams.
if (typeof require === 'function' && typeof module === 'object' && require.main === module) {
  NeuroProgram();
}
