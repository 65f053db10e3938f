import { test } from 'node:test';
import assert from 'node:assert/strict';
import katex from 'katex';
import { installReadingDom } from './support/reading-env.js';
import { typesetFormula, renderMath } from '../../web/scripts/reading/render-math.js';

installReadingDom();

// HTML as one element, so that two spellings of the same markup (say "'" and "&#x27;"
// in an attribute) compare equal.
function element(html) {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  assert.equal(holder.childNodes.length, 1, html);
  return holder.firstChild;
}

const katexOwn = (source, display) => katex.renderToString(source, { displayMode: display, throwOnError: false, trust: true });

test('a parse error looks as KaTeX draws it', async (t) => {
  const broken = ['\\frac{1}{', 'a^', '\\left( x', "\\frac{a'}{<b> & \"c\"", '\\sqrt[3'];
  for (const display of [false, true]) {
    for (const source of broken) {
      await t.test(`${source} (${display ? 'display' : 'inline'})`, () => {
        const html = typesetFormula(source, display);
        assert.ok(element(html).isEqualNode(element(katexOwn(source, display))), html);
        assert.equal(element(html).textContent, source);
      });
    }
  }
});

test('a parse error in a formula with î, ï, í or ì shows its source', async (t) => {
  for (const source of ['\\frac{1}{ cafí', 'x_{î', '\\sqrt{naïve', '{ì <i>']) {
    await t.test(source, () => {
      const error = element(typesetFormula(source, false));
      assert.equal(error.tagName, 'SPAN');
      assert.equal(error.className, 'katex-error');
      assert.equal(error.textContent, source);
      assert.equal(error.children.length, 0, 'the source is text, not markup');
      assert.match(error.getAttribute('title'), /^ParseError: KaTeX parse error: /);
      assert.equal(error.getAttribute('style'), 'color:#cc0000');
    });
  }
});

test('formulas that parse come out as KaTeX renders them', async (t) => {
  const cases = [
    ['x^2', false],
    ['\\sum_{i=1}^n i', true],
    ['\\href{https://example.org}{x}', false], // needs trust
    ['\\foo + 1', false], // an unknown command is drawn in red inside the formula
    ['\\text{café} + î', false],
  ];
  for (const [source, display] of cases) {
    await t.test(`${source} (${display ? 'display' : 'inline'})`, () => {
      const html = typesetFormula(source, display);
      assert.equal(html, katexOwn(source, display));
      assert.equal(element(html).className, display ? 'katex-display' : 'katex');
      assert.equal(element(html).querySelector('.katex-error'), null);
    });
  }
});

test('a failure other than a parse error shows the escaped source in the error colour', () => {
  assert.equal(typesetFormula('\\ce{\\bond{x}} <b>', false), '<code style="color:var(--red)">\\ce{\\bond{x}} &lt;b&gt;</code>');
});

test('an accented broken formula put back in place shows its source', () => {
  const html = renderMath('<p>a %%M0%% b</p>', [{ k: '%%M0%%', c: '\\frac{1}{ cafí', d: 0 }]);
  assert.equal(element(html).querySelector('.katex-error').textContent, '\\frac{1}{ cafí');
});
