// SPDX-License-Identifier: MIT
// Pictures to slides: each picture beside the terminal saved as SVG and as PNG, named by the
// program, the run's clock and the picture (xornet-clock-1-error.svg).  The SVG is the
// picture as a document of its own (NeuroPictures.standalone); the PNG is that SVG drawn
// into a canvas of twice the picture's size on the page, on white, so that a slide shows it
// sharp.  Both are made on the page and saved from an address of its own; nothing is sent.
//
//   NeuroSlides.attach(container, name)   the buttons in each figure of the pictures in
//                                         container; name() is the files' name up to the
//                                         picture's, as "xornet-clock-1"
(function (global) {
  'use strict';

  const SCALE = 2; // the PNG's pixels to a pixel of the picture on the page

  function attach(container, name) {
    for (const figure of container.querySelectorAll('.np-figure')) {
      const caption = figure.querySelector('figcaption');
      const row = document.createElement('div');
      row.className = 'np-save';
      for (const [kind, save] of [
        ['SVG', saveSvg],
        ['PNG', savePng],
      ]) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = kind;
        button.setAttribute(
          'aria-label',
          'Save the picture "' + caption.textContent + '" as ' + kind,
        );
        button.addEventListener('click', () => {
          const picture = NeuroPictures.standalone(figure);
          if (picture) save(picture, name() + '-' + figure.dataset.picture);
        });
        row.appendChild(button);
      }
      caption.after(row);
      // Offered once the picture is drawn.
      const art = figure.querySelector('.np-art');
      const drawn = () => {
        row.hidden = !art.firstElementChild;
      };
      new MutationObserver(drawn).observe(art, { childList: true });
      drawn();
    }
  }

  // The picture as a file of SVG standing alone.
  const svgFile = (picture) =>
    new Blob(
      [
        '<?xml version="1.0" encoding="UTF-8"?>\n' +
          new XMLSerializer().serializeToString(picture.svg) +
          '\n',
      ],
      { type: 'image/svg+xml' },
    );

  function saveSvg(picture, name) {
    NeuroControls.download(svgFile(picture), name + '.svg');
  }

  function savePng(picture, name) {
    const address = URL.createObjectURL(svgFile(picture));
    const image = new Image();
    image.onload = () => {
      const canvas = document.createElement('canvas');
      canvas.width = picture.width * SCALE;
      canvas.height = picture.height * SCALE;
      const g = canvas.getContext('2d');
      g.fillStyle = '#fff';
      g.fillRect(0, 0, canvas.width, canvas.height);
      g.drawImage(image, 0, 0, canvas.width, canvas.height);
      URL.revokeObjectURL(address);
      canvas.toBlob((png) => NeuroControls.download(png, name + '.png'), 'image/png');
    };
    image.src = address;
  }

  global.NeuroSlides = { attach };
})(window);
