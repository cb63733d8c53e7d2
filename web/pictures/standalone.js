// SPDX-License-Identifier: MIT
// A picture as an SVG document of its own, for a slide or a drawing program: the same marks
// as the figure shows, each with its style written on it as attributes (fill, stroke, font,
// ...), on a white ground, at the size the picture has on the page; no style sheet, font,
// script or address outside it.  A picture drawn in SVG is copied as it is; a chart is
// drawn anew from its uPlot instance (chart_copy.js); a picture drawn on a canvas gives its
// own copy (xornet's map).
//
//   NeuroPictures.standalone(figure)  {svg, width, height}, or null while nothing is drawn
(function (pictures) {
  'use strict';

  const { drawingOf, ground } = pictures;

  // What the pictures' style sheet sets on their marks, written on each mark of a copy.
  const STYLED = [
    'fill',
    'fill-opacity',
    'stroke',
    'stroke-width',
    'stroke-opacity',
    'stroke-dasharray',
    'stroke-linecap',
    'opacity',
    'paint-order',
    'font-family',
    'font-size',
    'font-weight',
    'text-anchor',
  ];
  const MARKS = 'rect, circle, line, path, polyline, polygon, text';

  function standalone(figure) {
    const art = figure.querySelector('.np-art');
    const drawing = drawingOf(figure);
    let shown, svg;
    if (drawing && drawing.plot) {
      shown = drawing.plot.root;
      svg = pictures.chartCopy(drawing.plot);
    } else if (drawing && drawing.svg && art.querySelector('canvas')) {
      shown = art.querySelector('canvas');
      svg = drawing.svg();
    } else if ((shown = art.querySelector('svg'))) {
      svg = copy(shown);
    } else return null;
    const box = shown.getBoundingClientRect();
    const width = Math.round(box.width),
      height = Math.round(box.height);
    if (!width || !height) return null;
    svg.setAttribute('xmlns', 'http://www.w3.org/2000/svg');
    svg.setAttribute('width', width);
    svg.setAttribute('height', height);
    return { svg, width, height };
  }

  // A copy of a picture drawn in SVG, the styles of its marks written on them.
  function copy(original) {
    const svg = original.cloneNode(true);
    svg.removeAttribute('class');
    const from = original.querySelectorAll(MARKS),
      to = svg.querySelectorAll(MARKS);
    from.forEach((mark, k) => {
      if (mark.closest('clipPath')) return;
      const style = getComputedStyle(mark);
      for (const name of STYLED) {
        const value = style.getPropertyValue(name);
        if (value && value !== 'normal') to[k].setAttribute(name, value.replace(/(\d)px/g, '$1'));
      }
    });
    const [, , w, h] = svg.getAttribute('viewBox').split(' ');
    svg.insertBefore(ground(w, h), svg.querySelector('title').nextSibling);
    return svg;
  }

  pictures.standalone = standalone;
})(window.NeuroPictures);
