// SPDX-License-Identifier: MIT
// The browser's side of common/terminal_web.cpp.  A page hands the module a `terminal`
// object (web/worker.js, whose reads the page answers with the line discipline of
// web/terminal.js) that echoes and edits what is typed, and calls back when a line or a
// byte is there.  Under node, with no page, the three streams are node's own, as files or
// pipes, so that the build can be compared with the native one, and the clock is the one
// that the host gives (Module.clock; tests/web/run_module.js fixes it as the native tests'
// clock stand-in does), else the system's.  A host may ask for the reads to wait
// (Module.readsWait), as they do in a page.
mergeInto(LibraryManager.library, {
  $pageTerminal: function () {
    if (!Module['terminal']) Module['terminal'] = nodeTerminal();
    return Module['terminal'];
  },
  $pageTerminal__deps: ['$nodeTerminal'],

  $nodeTerminal: function () {
    var fs = require('fs');
    return {
      isTerminal: function (fd) {
        return false;
      },
      write: function (fd, bytes) {
        for (var done = 0; done < bytes.length;) {
          try {
            done += fs.writeSync(fd, bytes, done, bytes.length - done);
          } catch (e) {
            if (e.code !== 'EAGAIN') return;
          }
        }
      },
      // With Module.readsWait the line is given in a later task of node's event loop, as
      // a page gives it, so that the run is suspended at each read and resumed.
      readLine: function (capacity, done) {
        var buffer = Buffer.alloc(capacity);
        var length = 0;
        for (;;) {
          try {
            length = fs.readSync(0, buffer, 0, capacity, null);
            break;
          } catch (e) {
            if (e.code !== 'EAGAIN') break;
          }
        }
        var line = buffer.subarray(0, length);
        if (Module['readsWait']) {
          setImmediate(function () {
            done(line);
          });
        } else {
          done(line);
        }
      },
      setRaw: function (on) {},
      readByte: function (waitMs, done) {
        done(-2);
      },
      // The host's clock, where the module's host gives one (Module.clock: seconds),
      // else the system's.
      clock: function () {
        return Module['clock'] ? Module['clock']() : Date.now() / 1000;
      },
    };
  },

  // Wakes the suspended run with the value.  When main returns after a wait, nothing of
  // the runtime's own ends the run, so the return ends it here, as a return from main
  // does: standard output written out, then the exit status.  An end of the run (the
  // runtime throws to unwind it) is no error.
  $resume__deps: ['exit'],
  $resume: function (wakeUp, value) {
    if (!Asyncify.asyncPromiseHandlers) {
      Asyncify.whenDone().then(
        function (status) {
          try {
            _exit(status);
          } catch (e) {
            if (!(e instanceof ExitStatus)) throw e;
          }
        },
        function () {},
      );
    }
    try {
      wakeUp(value);
    } catch (e) {
      if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
    }
  },

  web_is_terminal__deps: ['$pageTerminal'],
  web_is_terminal: function (fd) {
    return pageTerminal().isTerminal(fd) ? 1 : 0;
  },

  web_write__deps: ['$pageTerminal'],
  web_write: function (fd, text, length) {
    pageTerminal().write(fd, HEAPU8.slice(text, text + length));
  },

  web_read_line__deps: ['$pageTerminal', '$resume'],
  web_read_line: function (buffer, capacity) {
    return Asyncify.handleSleep(function (wakeUp) {
      pageTerminal().readLine(capacity, function (bytes) {
        HEAPU8.set(bytes, buffer);
        resume(wakeUp, bytes.length);
      });
    });
  },

  web_set_raw__deps: ['$pageTerminal'],
  web_set_raw: function (on) {
    pageTerminal().setRaw(on !== 0);
  },

  web_read_byte__deps: ['$pageTerminal', '$resume'],
  web_read_byte: function (waitMs) {
    return Asyncify.handleSleep(function (wakeUp) {
      pageTerminal().readByte(waitMs, function (b) {
        resume(wakeUp, b);
      });
    });
  },

  web_clock__deps: ['$pageTerminal'],
  web_clock: function () {
    return pageTerminal().clock();
  },
});
