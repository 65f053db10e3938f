// Parts written with their formulas held out of sanitising must be the very nodes of
// sanitising the HTML with the formulas in place; where they could not be, the held-out
// way must give up (null) and the part is sanitised the old way.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { makeMixedDocument } from '../../bench/lib/markdown-documents.mjs';
import { canonicalHtml } from './support/canonical-html.js';
import { appState } from '../../web/scripts/shell/state.js';
import { forgetKeptFormulas, renderMarkdownInParts, renderMarkdown } from '../../web/scripts/reading/render-markdown.js';
import { extractMath } from '../../web/scripts/reading/extract-math.js';
import { parseMarkdown } from '../../web/scripts/reading/markdown-renderer.js';
import { formulaSet, typesetFormula } from '../../web/scripts/reading/render-math.js';
import { resolveImageAssets } from '../../web/scripts/reading/resolve-image-assets.js';
import { sanitizeHtmlToFragment } from '../../web/scripts/reading/sanitize-html.js';
import { formulaNodes, putFormulasBack, sanitizeFormulasTogether, sanitizeHoldingFormulas } from '../../web/scripts/reading/sanitize-with-formulas.js';
import { typesetPendingFormulasIn } from '../../web/scripts/reading/pending-formulas.js';

installReadingDom();

// [name, document text, formulas can be held out]
const CASES = [
  ['paragraph', 'a $x^2$ b $$\\frac{1}{2}$$ c', true],
  ['the same formula many times', Array.from({ length: 30 }, (_, i) => `${i} $x_1$ and $$x_1$$`).join('\n\n'), true],
  ['heading, list, quote, table', '# $a$\n\n- $b$\n  1. $c$\n\n> $d$\n\n| $e$ | f |\n|---|---|\n| $g$ | $e$ |', true],
  ['link text', '[see $x$](https://example.com)', true],
  ['link formula inside a link', '[see $\\href{https://a.example}{y}$](https://example.com)', false],
  ['link formula outside links', '$\\href{https://a.example}{y}$', true],
  ['broken formula', 'a $\\frac{1}{$ b $$\\sqrt[3$$', true],
  ['formula in image alt', '![$x$](pic.png)', false],
  ['formula in a raw attribute', '<span title="$x$">t</span>', false],
  ['formula in a comment', '<!-- $x$ -->\n\ntext $y$', false],
  ['formula in a textarea', '<textarea>$x$</textarea>', false],
  ['formula in a title element', '<title>$x$</title> $y$', false],
  ['formula in a style sheet', '<style>p::after{content:"$x$"}</style>', false],
  ['formula in SVG text (the parser takes it out)', '<svg><text>$x$</text></svg>', true],
  ['formula in MathML', '<math><mi>$x$</mi></math>', false],
  ['formula as a table\'s own text', '<table><tr>$x$<td>1</td></tr></table>', true],
  ['formula in a select', '<select><option>$x$</option></select>', false],
  ['formula in a template', '<template>$x$</template> $y$', false],
  ['formula in noscript', '<noscript>$x$</noscript>', false],
  ['formula after misnested bold', '<p><b>a</p>\n\n<p>$x$ b</p>', true],
  ['formula at the start of raw pre', '<pre>$x$\nline</pre>', true],
  ['placeholder look-alike text', 'a %%M0%% b %%M99%% $x$', true],
  ['placeholder written with an entity', '%&#37;M0%% and $x$', true],
  ['image formula resolved through the asset map', '$\\includegraphics[height=1em]{pic.png}$', true],
  ['formula after a character reference', '&not$x$ &#x41$y$', true],
];

function heldOut(text) {
  const { md, m } = extractMath(text);
  const formulas = formulaSet(m);
  return putFormulasBack(sanitizeHoldingFormulas(parseMarkdown(md), formulas, resolveImageAssets), formulaNodes(formulas));
}

function inPlace(text) {
  const { md, m } = extractMath(text);
  return sanitizeHtmlToFragment(resolveImageAssets(formulaSet(m).typeset(parseMarkdown(md))));
}

function partsFragment(text) {
  const parts = renderMarkdownInParts(text, { firstSize: 200, size: 400 });
  const holder = document.createElement('div');
  for (let i = 0; i < parts.length; i += 1) holder.append(parts.fragment(i));
  return holder;
}

function holding(fragment) {
  const holder = document.createElement('div');
  holder.append(fragment);
  return holder;
}

test('formulas held out give the nodes of sanitising them in place, or give up', async (t) => {
  appState.assets = { 'pic.png': 'blob:quirn://localhost/pic' };
  for (const [name, text, held] of CASES) {
    await t.test(name, () => {
      const expected = holding(inPlace(text));
      const result = heldOut(text);
      assert.equal(result !== null, held, held ? 'held out' : 'given up');
      if (result) assert.ok(holding(result).isEqualNode(expected), holding(result).innerHTML);
      const written = partsFragment(text);
      assert.equal(written.innerHTML, holding(inPlace(text)).innerHTML);
    });
  }
  appState.assets = {};
});

// Waiting formulas: none typeset while the parts are written, each where it may wait.
function partsWaiting(text) {
  const parts = renderMarkdownInParts(text, { firstSize: 200, size: 400, typesetNow: 0 });
  const holder = document.createElement('div');
  for (let i = 0; i < parts.length; i += 1) holder.append(parts.fragment(i));
  return holder;
}

test('formulas left to be typeset later, once typeset, give the nodes of typesetting them at once', async (t) => {
  appState.assets = { 'pic.png': 'blob:quirn://localhost/pic' };
  for (const [name, text] of CASES) {
    await t.test(name, () => {
      const written = partsWaiting(text);
      typesetPendingFormulasIn(written);
      assert.equal(written.querySelector('.formula-pending'), null);
      assert.equal(written.innerHTML, holding(inPlace(text)).innerHTML);
    });
  }
  appState.assets = {};
});

test('which formulas wait: not in headings, nor in links when they may make links of their own', async (t) => {
  // [name, text, sources of the formulas that wait]
  const rows = [
    ['paragraph, list and table', 'a $x$\n\n- $y$\n\n| $z$ |\n|---|\n| $$w$$ |', ['x', 'y', 'z', 'w']],
    ['heading', '# a $x$\n\n## b $$y$$\n\n$z$', ['z']],
    ['link text', '[see $x$](https://example.com)', ['x']],
    ['a link formula in a link', '[see $\\href{https://a.example}{y}$ $\\url{https://b.example}$](https://example.com)', []],
    ['a link formula outside links', '$\\href{https://a.example}{y}$', ['\\href{https://a.example}{y}']],
    ['a formula giving an id, which a link may lead to', '$\\htmlId{here}{x}$ $y$', ['y']],
  ];
  for (const [name, text, waiting] of rows) {
    await t.test(name, () => {
      const written = partsWaiting(text);
      assert.deepEqual([...written.querySelectorAll('.formula-pending')].map((stand) => stand.textContent), waiting);
    });
  }
});

test('a formula waits as its source, marked so that a document\'s own HTML cannot pass for one', () => {
  const written = partsWaiting('a $x<y$ b\n\n$$\\frac{1}{2}$$\n\n<span class="formula-pending">\\sqrt{2}</span>');
  const stands = [...written.querySelectorAll('.formula-pending')];
  assert.deepEqual(stands.map((stand) => [stand.textContent, stand.className]), [
    ['x<y', 'formula-pending'],
    ['\\frac{1}{2}', 'formula-pending formula-pending-display'],
    ['\\sqrt{2}', 'formula-pending'],
  ]);
  typesetPendingFormulasIn(written);
  assert.deepEqual([...written.querySelectorAll('.formula-pending')].map((stand) => stand.textContent), ['\\sqrt{2}']);
  assert.equal(written.querySelectorAll('.katex').length, 2);
  assert.equal(written.querySelectorAll('.katex-display').length, 1);
});

test('formulas the parser puts out of a token\'s reach are typeset in place, and the others still wait', () => {
  const text = `![$a$](p.png) <!-- $b$ --> ${Array.from({ length: 50 }, (_, i) => `$x_{${i}}$`).join(' ')}`;
  const written = partsWaiting(text);
  assert.equal(written.querySelectorAll('.formula-pending').length, 50);
  assert.equal(written.querySelectorAll('.katex').length, 0);
  typesetPendingFormulasIn(written);
  assert.equal(written.innerHTML, holding(inPlace(text)).innerHTML);
});

test('a render typesets its formulas in document order until its share of output is in', () => {
  const text = Array.from({ length: 40 }, (_, i) => `${i} $x_{${i}}$`).join('\n\n');
  const outputs = Array.from({ length: 40 }, (_, i) => typesetFormula(`x_{${i}}`, false).length);
  const share = outputs[0] + outputs[1] + 1;
  const parts = renderMarkdownInParts(text, { firstSize: 20, size: 20, typesetNow: share });
  const holder = document.createElement('div');
  for (let i = 0; i < parts.length; i += 1) holder.append(parts.fragment(i));
  assert.ok(parts.length > 3, 'over several parts');
  const kinds = [...holder.querySelectorAll('p')].map((p) => (p.querySelector('.katex') ? 'typeset' : 'waiting'));
  assert.deepEqual(kinds, [...Array(3).fill('typeset'), ...Array(37).fill('waiting')]);
});

test('a formula\'s image is looked up like any other', () => {
  appState.assets = { 'pic.png': 'blob:quirn://localhost/pic' };
  const img = heldOut('$\\includegraphics[height=1em]{pic.png}$').querySelector('img');
  assert.equal(img.getAttribute('src'), 'blob:quirn://localhost/pic');
  appState.assets = {};
});

test('formulas kept from earlier renders: the nodes of a fresh render, images looked up as the asset map is now', () => {
  const text = 'a $\\includegraphics[height=1em]{pic.png}$ b $x^2$\n\n$$\\frac{1}{2}$$';
  const srcNow = () => partsFragment(text).querySelector('img').getAttribute('src');
  const rows = [
    [{}, 'pic.png'],
    [{ 'pic.png': 'blob:quirn://localhost/pic' }, 'blob:quirn://localhost/pic'],
    [{ 'pic.png': 'blob:quirn://localhost/other' }, 'blob:quirn://localhost/other'],
    [{}, 'pic.png'],
  ];
  for (const [assets, src] of rows) {
    appState.assets = assets;
    assert.equal(srcNow(), src);
    assert.equal(partsFragment(text).innerHTML, holding(inPlace(text)).innerHTML);
  }
  forgetKeptFormulas();
  assert.equal(partsFragment(text).innerHTML, holding(inPlace(text)).innerHTML);
});

test('each formula appears once per writing, text around it kept', () => {
  const holder = holding(heldOut('a $x$ b $x$ c $$x$$'));
  assert.equal(holder.querySelectorAll('.katex').length, 3);
  assert.equal(holder.querySelectorAll('.katex-display').length, 1);
  assert.equal(holder.querySelector('p').firstChild.data, 'a ');
  assert.ok(!/data-f/.test(holder.innerHTML), 'no token left');
});

test('a generated document of every kind of block comes out the same written in parts', () => {
  const text = makeMixedDocument(40000);
  const parts = partsFragment(text);
  assert.ok(parts.querySelectorAll('.katex').length > 10);
  assert.ok(canonicalHtml(parts.innerHTML) === canonicalHtml(renderMarkdown(text)));
});

test('formulas sanitised together give each formula\'s own nodes, or give up', async (t) => {
  const own = (html) => holding(sanitizeHtmlToFragment(html));
  await t.test('typeset formulas: inline, display, broken, with a link', () => {
    const htmls = [typesetFormula('x^2', false), typesetFormula('\\frac{1}{2}', true), typesetFormula('\\frac{1}{', false),
      typesetFormula('\\href{javascript:alert(1)}{y}', false), typesetFormula('x^2', false)];
    const together = sanitizeFormulasTogether(htmls);
    assert.ok(together);
    together.forEach((fragment, i) => assert.ok(holding(fragment).isEqualNode(own(htmls[i])), htmls[i]));
  });
  // [name, formulas' HTML]: one of them would change the nodes of the next if sanitised side by side.
  const leaking = [
    ['an element left open', ['<span><div>a</span>', '<span>b</span>']],
    ['a formatting element reopened', ['<span><b>a</span>', '<span>b</span>']],
    ['a span left open', ['<span>a', '<span>b</span>']],
    ['not a span', ['<span>a</span>', '<i>b</i>']],
    ['text between', ['<span>a</span>c', '<span>b</span>']],
  ];
  for (const [name, htmls] of leaking) {
    await t.test(name, () => assert.equal(sanitizeFormulasTogether(htmls), null));
  }
});
