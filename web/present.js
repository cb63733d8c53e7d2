// SPDX-License-Identifier: MIT
// Present mode (present=1 in the address, or "Present" on the page): the run's link played a
// step at a time, for a class to follow on a projector.  A step is what one read of the
// program takes (run.js): at a number read the next line of the input, at a key read the
// next key.  Next (Space, the right arrow, Page Down) types the next step; Back (the left
// arrow, Page Up) goes back one, by the page's replay of the link from its start up to the
// step before, which shows the same screen, since a run is fixed by its clock and its input;
// Home goes back to the start, End plays the rest.  These keys are the presenter's wherever
// the focus is but in the terminal, which takes every key while the program runs: there what
// is typed goes to the program, and becomes the next steps in place of the rest of the link
// (and the link follows).  The count of the link's steps comes from a replay of it out of
// sight, which types every step at once and shows nothing.
//
//   NeuroPresent.prepare();   as the page opens, before its terminal is made
//   const present = NeuroPresent.create({restart, allow, replay});
//
// restart(steps): a new run of the link, which types `steps` steps and waits; allow(n): the
// run may type n more (or fewer, n < 0); replay: what a replay out of sight needs, {clock,
// keys, pressLength}, the clock fixed at the one every run of the presentation takes.
// present.stepped(count, rest) is told of each step the run takes, with whether the link's
// keys are all typed; present.typed() of the first key typed at the terminal on a run.
(function (global) {
  'use strict';

  // The terminal for a room: its widest line fills the width, up to a font of 40 pixels.
  const SCREEN = { largest: 40, fromTop: true };
  const byId = (id) => document.getElementById(id);

  // The page laid out for a room, before its terminal is made and fitted to it.
  function prepare() {
    document.body.classList.add('presenting');
    byId('present-bar').hidden = false;
  }

  function create({ restart, allow, replay }) {
    const shown = byId('present-step');
    let at = 0; // the steps the screen shows
    let target = 0; // the steps asked for
    let total = null; // the link's steps, once counted

    const show = () => {
      shown.textContent = 'step ' + at + ' of ' + (total === null ? '…' : total);
    };
    // To the screen after `steps` steps: on from the steps the run has taken, or a replay.
    const to = (steps) => {
      if (steps === target) return;
      if (steps >= at) allow(steps - target);
      else {
        at = 0;
        restart(steps);
      }
      target = steps;
      show();
    };
    const last = () => (total === null ? Infinity : total);
    const next = () => to(Math.min(target + 1, last()));
    const back = () => to(Math.max(0, (target === Infinity ? at : target) - 1));
    const home = () => to(0);
    const end = () => to(last());

    const keys = { ' ': next, ArrowRight: next, PageDown: next, ArrowLeft: back, PageUp: back };
    Object.assign(keys, { Home: home, End: end });
    const presenters = (e) =>
      keys[e.key] &&
      !(e.altKey || e.ctrlKey || e.metaKey) &&
      !e.target.closest('.xterm, input, textarea, select');
    addEventListener('keydown', (e) => {
      if (!presenters(e)) return;
      e.preventDefault(); // a focused button does not take Space as a click too
      keys[e.key]();
    });
    addEventListener('keyup', (e) => presenters(e) && e.preventDefault());
    for (const [id, act] of [
      ['present-back', back],
      ['present-next', next],
      ['present-home', home],
      ['present-end', end],
    ])
      byId(id).addEventListener('click', act);

    let typed = false; // since when the steps are those typed, not the link's
    count(replay, (n) => {
      if (typed) return;
      total = Math.max(n, at);
      target = Math.min(target, total);
      show();
    });
    show();
    return {
      stepped(count, rest) {
        at = count;
        if (rest && total === null) total = at;
        if (total !== null && at > total) total = at;
        if (at > target) target = at;
        show();
      },
      // What is typed takes the place of the rest of the link.
      typed() {
        typed = true;
        total = target = at;
        show();
      },
      focus: () => byId('present-next').focus(),
      get state() {
        return { at, total };
      },
      link(href) {
        const leave = byId('present-leave');
        if (href) leave.href = href;
        else leave.removeAttribute('href');
      },
    };
  }

  // The steps of the link, from a replay of it out of sight, to done(count).
  function count({ clock, keys, pressLength }, done) {
    if (keys.length === 0) return done(0);
    let counted = false;
    const finish = (n) => {
      if (counted) return;
      counted = true;
      run.end(0);
      done(n);
    };
    const none = () => {};
    const run = new NeuroRun({
      clock,
      keys,
      pressLength,
      show: none,
      wrote: none,
      read: none,
      ended: () => finish(run.steps),
      steps: { allowed: Infinity, done: (n, rest) => rest && finish(n) },
    });
  }

  global.NeuroPresent = { prepare, create, SCREEN };
})(window);
