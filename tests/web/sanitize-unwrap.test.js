// Elements the sanitiser does not allow are unwrapped: their content stays, in its place and
// order. The installed DOMPurify carries a fix to how it moves that content out (see
// patches/), and text left beside text is joined as the sanitiser goes; these cases hold both
// to the library's own results, for one child, thousands of children and nesting hundreds deep.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { sanitizeHtml, sanitizeHtmlToFragment } from '../../web/scripts/reading/sanitize-html.js';

installReadingDom();

const many = (n, item) => Array.from({ length: n }, (_, i) => item(i)).join('');

// [name, raw HTML, what the sanitiser must give back]
const CASES = [
  ['one unknown element', '<p>a <c>b</c> c</p>', '<p>a b c</p>'],
  ['unknown elements nested, each with text', '<c>1<c>2<c>3</c>4</c>5</c>', '12345'],
  ['kept, dropped and unwrapped children mixed', '<c>1<script>x</script>2<d>3<b>4</b></d>5<style>p{}</style></c>',
    '123<b>4</b>5<style>p{}</style>'],
  ['an unknown element inside a kept one', '<ul><li><c><em>x</em> y</c></li></ul>', '<ul><li><em>x</em> y</li></ul>'],
  ['thousands of children, text and elements alternating',
    `<c>${many(3000, (i) => `<b>${i}</b>t${i} `)}</c>`, many(3000, (i) => `<b>${i}</b>t${i} `)],
  ['unknown tags left open, nested hundreds deep', '<c>a '.repeat(700), 'a '.repeat(700)],
  ['unknown tags holding comments', `<c>${many(500, (i) => `${i}<!--x--><e>${i}</e>`)}</c>`, many(500, (i) => `${i}${i}`)],
];

test('unwrapped elements leave their content in place and in order', async (t) => {
  for (const [name, html, expected] of CASES) {
    await t.test(name, () => {
      assert.equal(sanitizeHtml(html), expected);
      const holder = document.createElement('div');
      holder.append(sanitizeHtmlToFragment(html));
      assert.equal(holder.innerHTML, expected);
    });
  }
});

test('text left beside text by an unwrapped or removed node becomes one text node', async (t) => {
  const cases = [
    ['unknown tags left open', '<c>a '.repeat(700), 1],
    ['removed elements between words', `<p>${'a<script>x</script>b<iframe></iframe>'.repeat(50)}</p>`, 1],
    ['kept elements keep the text apart', '<c>a</c><b>b</b><c>c</c>d', 3],
  ];
  for (const [name, html, count] of cases) {
    await t.test(name, () => {
      const fragment = sanitizeHtmlToFragment(html);
      const holder = fragment.firstChild?.nodeName === 'P' ? fragment.firstChild : fragment;
      assert.equal(holder.childNodes.length, count);
      const reference = document.createElement('div');
      reference.innerHTML = sanitizeHtml(html);
      assert.equal(holder.textContent, (reference.firstChild?.nodeName === 'P' ? reference.firstChild : reference).textContent);
    });
  }
});
