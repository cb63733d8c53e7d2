// SPDX-License-Identifier: MIT
// A run in a course page.  "Embed this run" gives a snippet to paste there: an <iframe> of
// the run's link with embed=1, a title naming the program, FRAME_WIDTH pixels wide (or
// less, as the page's column allows) and as high as the run takes in a frame of that width:
// the terminal's 25 rows at the font fitted to it, the line of Stop below them, and the
// pictures as they are laid out there now.  With embed=1 the page shows the terminal and the
// pictures alone, fits the width of its frame (down to 320 pixels), and replays its link as
// any page does; the line below the terminal keeps Stop, Run again and the key row's switch,
// with a link "Open in full" to the run's own page.  The page sets nothing that keeps it out
// of a frame, on a page from disk or from any server.
//
//   NeuroEmbed.embedded()           the page as embed=1 shows it; gives {link(href)}
//   NeuroEmbed.offer(program, term) the button and its snippet; gives {link(href)}
//
// link(href) is told of the run's link as it follows the run (null when it has none).
(function (global) {
  'use strict';

  const FRAME_WIDTH = 800; // pixels
  const byId = (id) => document.getElementById(id);

  function embedded() {
    document.body.classList.add('embedded');
    const line = byId('run-line');
    const full = document.createElement('a');
    full.id = 'open-in-full';
    full.textContent = 'Open in full';
    full.target = '_blank';
    full.rel = 'noopener';
    line.append(byId('show-keys').closest('label'), full);
    return {
      link(href) {
        if (href) full.href = href;
        else full.removeAttribute('href');
      },
    };
  }

  function offer(program, term) {
    const button = byId('embed');
    const panel = byId('embed-panel');
    const code = byId('embed-code');
    let href = null;
    let later = null;
    const write = () => {
      code.value = href
        ? snippet(program, href, height(program, term))
        : 'No snippet: this run has no link, its input being too long for one.';
    };
    const update = () => {
      if (panel.hidden) return;
      write();
      // Again once the pictures have drawn what the run has shown (at most every 200 ms).
      clearTimeout(later);
      later = setTimeout(() => !panel.hidden && write(), 400);
    };
    button.addEventListener('click', () => {
      panel.hidden = !panel.hidden;
      button.setAttribute('aria-expanded', String(!panel.hidden));
      update();
      if (!panel.hidden) code.select();
    });
    byId('embed-copy').addEventListener('click', () => NeuroControls.copy(code.value, code));
    return {
      link(h) {
        href = h;
        update();
      },
    };
  }

  const escaped = (text) =>
    text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;');

  function snippet(program, href, height) {
    return (
      `<iframe src="${escaped(href + '&embed=1')}" title="${program}: a run in a terminal, ` +
      `with its pictures" width="${FRAME_WIDTH}" height="${height}" ` +
      'style="max-width: 100%; border: 1px solid #888"></iframe>'
    );
  }

  // The height of the embedded page in a frame of FRAME_WIDTH pixels, from what this page
  // measures: the page's own margins, the terminal, the line below it and the pictures
  // laid out in the width that the frame gives them (a copy of them, out of sight).
  function height(program, term) {
    const margin = parseFloat(getComputedStyle(document.body).fontSize) / 2; // 0.5em
    const width = FRAME_WIDTH - 2 * margin - 2; // within the frame's border
    const terminal = NeuroScreen.heightAt(term, program, width - 8) + 8; // its padding
    const line = byId('run-line');
    const below = line.offsetHeight + 2 * parseFloat(getComputedStyle(line).marginTop);
    return Math.ceil(2 * margin + terminal + below + picturesHeight(width) + 2);
  }

  // The pictures' height in the width, with the gap above them; 0 without pictures.
  function picturesHeight(width) {
    const pictures = byId('pictures');
    if (!pictures.firstElementChild) return 0;
    const copy = pictures.cloneNode(true);
    copy.removeAttribute('id');
    copy.classList.add('np-measured');
    copy.style.width = width + 'px';
    document.body.appendChild(copy);
    const h = copy.offsetHeight;
    copy.remove();
    return h + (parseFloat(getComputedStyle(pictures.parentNode).rowGap) || 0);
  }

  global.NeuroEmbed = { embedded, offer };
})(window);
