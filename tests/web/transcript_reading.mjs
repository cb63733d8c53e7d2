// SPDX-License-Identifier: MIT
// A test's own reading of a program's transcript: the values that its pictures must show,
// found by a simple parse of the lines the program printed, independent of the pictures'
// code.  Used by the pictures' test on the native transcripts and by the pages' test on
// what the page's terminal showed.

const words = (s) => s.trim().split(/\s+/).filter(Boolean);
const number = (w) => (Number.isFinite(Number(w)) ? Number(w) : w);
export const fault = (t) => (/Floating point error: ([^.]*)\./.exec(t) || [null, null])[1];

export const read = {
  tlunit(t) {
    const L = t.split('\n');
    const d = { w1: null, w2: null, T: null, rows: [] };
    const at = L.findIndex((l) => l.startsWith('-->(1)'));
    if (at >= 0)
      [d.w1, d.T, d.w2] = [1, 3, 5].map((k) => number(words(L[at + k].replace('-->', '')).pop()));
    const head = L.findIndex((l) => /X1 +X2 +output/.test(l));
    for (const l of L.slice(head + 1, head + 5))
      if (/^[ 0-9]+$/.test(l)) d.rows.push(words(l).map(Number));
    return d;
  },
  ptrain(t) {
    const L = t.split('\n');
    const d = { responses: [null, null, null, null], initial: null, steps: [], final: null };
    L.forEach((l, k) => {
      const w = words(l.replace(/[,=]|\.$/g, ' '));
      if (l.startsWith('test inputs')) {
        const [x1, x2, resp, correct] = [w[2], w[3], w[5], w[8]].map(Number);
        d.responses[2 * x1 + x2] = correct;
        const next = L[k + 1] || '';
        d.steps.push([
          x1,
          x2,
          resp,
          correct,
          next.startsWith('New weights') ? words(next).slice(2).map(number) : null,
        ]);
      } else if (l.startsWith('The initial weights are')) d.initial = w.slice(4).map(number);
      else if (l.startsWith('The final weights are')) d.final = [w[5], w[7], w[9]].map(number);
    });
    return d;
  },
  sigmoid(t) {
    // The row layout: the input in columns 4 to 9, the output in 15 to 20.
    return {
      rows: t
        .split('\n')
        .filter((l) => l.startsWith('IN='))
        .map((l) => [number(l.slice(3, 9).trim()), number(l.slice(14, 20).trim())]),
    };
  },
  slopetab(t) {
    const L = t.split('\n');
    const echo = L.find((l) => l.includes('the change in the input'));
    return {
      h: echo ? number(words(echo).pop().slice(0, -1)) : null,
      rows: L.filter((l) => l.startsWith('IN=')).map((l) =>
        l
          .split('=')
          .slice(1)
          .map((p) => number(words(p)[0])),
      ),
    };
  },
  xornet(t) {
    const L = t.split('\n');
    const passes = L.filter((l) => l.startsWith('i=')).map((l) =>
      words(l.replace(/[a-z]+=/g, ' ')).map(number),
    );
    const w = {};
    for (const l of L.filter((l) => /^w0\d=/.test(l))) {
      const p = words(l.replace(/=/g, ' '));
      for (let k = 0; k < p.length; k += 2) w[p[k]] = number(p[k + 1]);
    }
    const names = ['w03', 'w13', 'w23', 'w04', 'w14', 'w24', 'w05', 'w35', 'w45'];
    return {
      passes,
      weights: names.every((n) => n in w) ? Object.fromEntries(names.map((n) => [n, w[n]])) : null,
    };
  },
  assignment(t, input) {
    const L = t.split('\n');
    const typed = words(input).map((w) => Math.fround(Number(w)));
    const costs = [0, 1, 2, 3].map((i) => typed.slice(4 * i, 4 * i + 4));
    const steps = L.filter((l) => l.startsWith('old x') && l.includes('new x')).map((l) => {
      const w = words(l.replace(/=/g, ' '));
      return [Number(w[1][1]), Number(w[1][2]), number(w[2]), number(w[4]), number(w[7])];
    });
    const at = L.findIndex((l) => l.startsWith('The final assignments are:'));
    const final = at < 0 ? null : L.slice(at + 2, at + 6).map((l) => words(l).map(Number));
    const total = L.find((l) => l.startsWith('The total cost is'));
    return { costs, steps, final, total: total ? number(words(total).pop()) : null };
  },
  recallnet(t) {
    const L = t.split('\n');
    const echoes = L.flatMap((l, k) =>
      l === '---------------' ? [words(L[k + 1]).map(Number)] : [],
    );
    const updates = L.filter((l) => l.includes(' .... i=')).map((l) =>
      words(l.replace('.... i=', '')).map(Number),
    );
    const end = L.findIndex((l) => l === 'The final pattern is');
    const final = end < 0 ? null : words(L[end + 1]).map(Number);
    const names = ['A', 'B', 'C'];
    const k = final ? echoes.slice(0, 3).findIndex((p) => p.join() === final.join()) : -1;
    return {
      stored: echoes.slice(0, 3),
      test: echoes[3] || null,
      updates,
      final,
      equals: k >= 0 ? names[k] : null,
    };
  },
};
read.annealnet = read.stepnet = read.gradenet = read.assignment;
