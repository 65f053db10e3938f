// Bold and italic nested past any visible effect are flattened after sanitising; what is
// drawn differently (attributes, other tags between levels) and the parser's own shallow
// nesting stay as written.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { FORMATTING_DEPTH } from '../../web/scripts/reading/deep-formatting.js';
import { sanitizeHtml, sanitizeHtmlToFragment } from '../../web/scripts/reading/sanitize-html.js';
import { renderMarkdown } from '../../web/scripts/reading/render-markdown.js';

installReadingDom();

const open = (tag, n, text = 'x') => Array.from({ length: n }, (_, i) => `<${tag}>${text}${i}`).join('');

test('bare bold and italic nested past the depth keep that many levels and all their text', async (t) => {
  // [name, HTML, element counted, how many stay]
  const rows = [
    ['<b> left open 480 times', open('b', 480), 'b', FORMATTING_DEPTH],
    ['<strong> 30 deep', open('strong', 30), 'strong', FORMATTING_DEPTH],
    ['<i> 30 deep', open('i', 30), 'i', FORMATTING_DEPTH],
    ['<em> closed, 12 deep', `${'<em>'.repeat(12)}x${'</em>'.repeat(12)}`, 'em', FORMATTING_DEPTH],
    ['just at the depth', open('b', FORMATTING_DEPTH), 'b', FORMATTING_DEPTH],
    ['a styled level ends the run', `${open('b', 5)}<b style="font-weight:100">s${open('b', 10)}`, 'b', 5 + 1 + FORMATTING_DEPTH],
    ['other tags between the levels', `${'<b><i>'.repeat(20)}x`, 'b', 20],
  ];
  for (const [name, html, tag, kept] of rows) {
    await t.test(name, () => {
      const fragment = sanitizeHtmlToFragment(html);
      const holder = document.createElement('div');
      holder.append(fragment);
      assert.equal(holder.querySelectorAll(tag).length, kept);
      const plain = document.createElement('div');
      plain.innerHTML = html;
      assert.equal(holder.textContent, plain.textContent, 'the text in place');
      assert.equal(sanitizeHtml(html), holder.innerHTML, 'the HTML answer flattened alike');
    });
  }
});

test('the parser\'s own emphasis is written as before', () => {
  assert.equal(renderMarkdown('__foo, __bar__, baz__ and ***a*** and *a **b *c* d** e*').trim(),
    '<p><strong>foo, <strong>bar</strong>, baz</strong> and <em><strong>a</strong></em> and '
    + '<em>a <strong>b <em>c</em> d</strong> e</em></p>');
});
