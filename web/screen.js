// SPDX-License-Identifier: MIT
// The page's terminal: an xterm.js terminal of 80 columns, its font fitted to the width
// there is, and its rows to the height there is.
//
// The font is as large as lets the widest line that the program prints for ordinary
// answers fit the terminal's box (at most LARGEST_FONT): WIDEST below, the columns of the
// visible text of each program's widest line, blanks at its end left out.  A wider line
// (a long answer, a huge number) runs on past the box's right edge, and the box scrolls
// sideways to it; the page never scrolls it by itself, so that the first column stays in
// sight.  Where the visible height holds fewer than 25 rows below the top of the terminal,
// with the key row and the line of Stop under it (a phone turned sideways, an on-screen
// keyboard open), the terminal takes as many rows as fit, and the page keeps its end in
// sight while the terminal has the focus.  Shift+PageUp and Shift+PageDown scroll the
// terminal's history; PageUp and PageDown alone go to the program, as a terminal sends them.
//
// A page for a room (present mode) asks for a larger font (`largest`) and for rows that fit
// the height below the terminal's top (`fromTop`), so that the last row stays in sight.
(function (global) {
  'use strict';

  const LARGEST_FONT = 15; // pixels, where the screen is wide enough
  const ROWS = 25;
  const FEWEST_ROWS = 6;

  // The widest line of each program for ordinary answers, in columns, from its texts:
  const WIDEST = {
    tlunit: 35, // "       X1          X2        output", the table's head
    ptrain: 58, // "Type 1 to assign your own weights or 2 to have the weights"
    sigmoid: 63, // "IN=  2.50 OUT=0.9933 |" and the "+" 40 blanks to the right
    slopetab: 63, // "IN= -5.00 OUT=0.0067      increase/h=0.0067  OUT*(1-OUT)=0.0066"
    xornet: 52, // "i=10000 input= 0 0 output=   0.00860  mse=   0.06533", "%10.5f" twice
    annealnet: 51, // "old x32 = 1  Activization = -156.00000  new x32 = 0"
    stepnet: 51, // the same step line
    gradenet: 63, // "old x32 =  0.2730  Activization =  -72.00401  new x32 =  0.0019"
    recallnet: 31, // "Type in the patterns like this:"
  };

  // The font at which the widest line of `widest` columns fits `width` pixels, at most
  // `largest`, in quarter pixels: estimated from the cells of `term` at its font now, whose
  // width is taken to grow in proportion to the font.
  function fontFor(term, width, widest, largest) {
    const cells = term.element.querySelector('.xterm-screen');
    const perPixel = cells.offsetWidth / term.cols / term.options.fontSize;
    return Math.min(largest, Math.floor((width / (widest * perPixel)) * 4) / 4);
  }

  // The terminal in the element `box`, for `program`; `ended()` tells whether the run is
  // over (Tab then leaves the terminal).
  function create(box, program, ended, { largest = LARGEST_FONT, fromTop = false } = {}) {
    const term = new Terminal({
      cols: 80,
      rows: ROWS,
      scrollback: 40000,
      convertEol: false,
      fontFamily: 'monospace',
      fontSize: LARGEST_FONT,
      // A link written to the screen (OSC 8) is never opened.
      linkHandler: { activate() {}, allowNonHttpProtocols: false },
      // For the marks of a comparison with a text (compare.js), the terminal's decorations.
      allowProposedApi: true,
    });
    term.open(box);
    // Nor is one kept: the screen shows the text alone.
    term.parser.registerOscHandler(8, () => true);
    term.attachCustomKeyEventHandler((e) => {
      if (e.shiftKey && (e.key === 'PageUp' || e.key === 'PageDown')) {
        if (e.type === 'keydown') term.scrollPages(e.key === 'PageUp' ? -1 : 1);
        return false;
      }
      // Shift+Tab, and Tab once the run has ended, move the focus on instead of typing.
      return !(e.key === 'Tab' && (e.shiftKey || ended()));
    });

    const widest = WIDEST[program] || 80;
    const screen = box.closest('.screen');
    const cellWidth = () => term.element.querySelector('.xterm-screen').offsetWidth / term.cols;
    const rowHeight = () => term.element.querySelector('.xterm-screen').offsetHeight / term.rows;
    let fittedWidth = -1;

    // The font for the width there is (the room of the terminal's part of the page, which
    // does not depend on the font), when that width has changed.
    function fitFont() {
      const width = screen.clientWidth - padding(box, 'Left', 'Right');
      if (width === fittedWidth || width <= 0) return;
      fittedWidth = width;
      let size = fontFor(term, width, widest, largest);
      term.options.fontSize = size;
      // The measured cells may be a little wider than the estimate.
      for (let tries = 0; tries < 4 && cellWidth() * widest > width && size > 4; tries++)
        term.options.fontSize = size -= 0.25;
      measureGlyphs();
    }

    // The terminal measures each character's width the first time it draws it in a font
    // (its renderer's width cache, which a new font empties), a layout of the page each
    // time.  Done for the printable ASCII characters as the font is set, as the page loads,
    // it does not lengthen the frames that draw a run's first lines.  (The cache is not
    // part of the terminal's public interface: where it is not found, nothing is done.)
    function measureGlyphs() {
      const core = term._core;
      const renderer = core && core._renderService && core._renderService._renderer;
      const cache = renderer && renderer.value && renderer.value._widthCache;
      if (!cache || typeof cache.get !== 'function') return;
      for (let c = 32; c < 127; c++) cache.get(String.fromCharCode(c), false, false);
    }

    // The rows for the visible height, and the end of the terminal in sight.
    function fitRows() {
      const visible = global.visualViewport ? visualViewport.height : innerHeight;
      const below = screen.getBoundingClientRect().bottom - box.getBoundingClientRect().bottom;
      const above = fromTop ? box.getBoundingClientRect().top + scrollY : 0;
      const room = visible - above - below - padding(box, 'Top', 'Bottom') - 8;
      const rows = Math.max(FEWEST_ROWS, Math.min(ROWS, Math.floor(room / rowHeight())));
      if (rows !== term.rows) term.resize(term.cols, rows);
      if (rows < ROWS && document.activeElement === term.textarea) keepInSight();
    }

    // Scrolls the page so that the line of Stop, below the terminal, is at the bottom of
    // what shows, if it is not in sight.
    function keepInSight() {
      const view = global.visualViewport;
      const end = view ? view.offsetTop + view.height : innerHeight;
      const bottom = screen.getBoundingClientRect().bottom;
      const top = box.getBoundingClientRect().top;
      if (bottom > end || top < (view ? view.offsetTop : 0)) scrollBy(0, bottom - end);
    }

    function fit() {
      fitFont();
      fitRows();
    }
    new ResizeObserver(fit).observe(screen);
    if (global.visualViewport) visualViewport.addEventListener('resize', fit);
    fit();
    // The first column stays in sight when the terminal takes the focus.
    term.textarea.addEventListener('focus', () => {
      box.scrollLeft = 0;
      if (term.rows < ROWS) keepInSight();
    });
    return term;
  }

  // The padding of an element on two sides, in pixels.
  function padding(e, one, other) {
    const style = getComputedStyle(e);
    return parseFloat(style['padding' + one]) + parseFloat(style['padding' + other]);
  }

  // The height of the terminal's rows, in pixels, where the box it is in has `width`
  // pixels for it, the font fitted as the page fits it (the cells measured on `term`).
  function heightAt(term, program, width) {
    const size = fontFor(term, width, WIDEST[program] || 80, LARGEST_FONT);
    const cells = term.element.querySelector('.xterm-screen');
    return Math.ceil((ROWS * cells.offsetHeight * size) / term.rows / term.options.fontSize);
  }

  global.NeuroScreen = { create, heightAt, WIDEST };
})(window);
