// Highlighted code held out of sanitising: only plain spans are held, and a part written
// with held code is the very nodes of sanitising it in place.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { renderMarkdownInParts } from '../../web/scripts/reading/render-markdown.js';
import { extractMath } from '../../web/scripts/reading/extract-math.js';
import { parseMarkdown, parseMarkdownBlocks, renderMarkdownBlocks } from '../../web/scripts/reading/markdown-renderer.js';
import { formulaSet } from '../../web/scripts/reading/render-math.js';
import { resolveImageAssets } from '../../web/scripts/reading/resolve-image-assets.js';
import { sanitizeHtmlToFragment } from '../../web/scripts/reading/sanitize-html.js';
import { codeHolder, isPlainHighlight, plainHighlightNodes } from '../../web/scripts/reading/held-code.js';

installReadingDom();

test('only plain spans and text are held', async (t) => {
  const cases = [
    ['text only', 'a &lt;b&gt; c', true],
    ['highlighter spans', '<span class="hljs-keyword">let</span> x = <span class="hljs-title function_">f</span>()', true],
    ['nested spans', '<span class="hljs-string">"<span class="hljs-subst">${x}</span>"</span>', true],
    ['an image with a handler', '<img src="x" onerror="__pwned=1">', false],
    ['a span with a handler', '<span class="a" onclick="__pwned=1">x</span>', false],
    ['a span with an id', '<span class="a" id="title">x</span>', false],
    ['a span with a style', '<span style="color:red">x</span>', false],
    ['a class with markup characters', '<span class="a&quot;&gt;">x</span>', false],
    ['another element', '<b>x</b>', false],
    ['a script', '<script>__pwned=1</script>', false],
    ['SVG', '<svg><span>x</span></svg>', false],
    ['a span left open', '<span class="a">x', false, true],
    ['a closing tag too many', 'x</span>', false, true],
    ['a comment', '<!-- <span> -->', false],
  ];
  for (const [name, html, plain, loose = false] of cases) {
    await t.test(name, () => {
      assert.equal(isPlainHighlight(html), plain, 'read from the text');
      // Text that parses to plain nodes anyway may pass the second check.
      if (!plain && !loose) assert.equal(plainHighlightNodes([html]), null, 'read from the nodes');
      if (plain) assert.ok(plainHighlightNodes([html]), 'read from the nodes');
      const holder = codeHolder();
      const written = holder.hold(html);
      assert.equal(written === html, !plain || !html.includes('<'), 'left in place unless held');
    });
  }
});

function inPlace(text) {
  const { md, m } = extractMath(text);
  const holder = document.createElement('div');
  holder.append(sanitizeHtmlToFragment(resolveImageAssets(formulaSet(m).typeset(parseMarkdown(md)))));
  return holder.innerHTML;
}

function inParts(text) {
  const parts = renderMarkdownInParts(text, { firstSize: 1, size: 1 });
  const holder = document.createElement('div');
  for (let i = 0; i < parts.length; i += 1) holder.append(parts.fragment(i));
  return holder;
}

const JS = '```js\nconst a = "<b>" + `${x}`; // note\n```';

test('code written in parts is the code sanitised in place', async (t) => {
  const cases = [
    ['a fenced block', JS],
    ['blocks in a list, a quote and raw HTML', `- item\n\n  ${JS.replace(/\n/g, '\n  ')}\n\n> ${JS.replace(/\n/g, '\n> ')}\n\n<div>\n\n${JS}\n\n</div>`],
    ['a block after misnested raw HTML', `<p><b>bold\n\n${JS}\n\ntext`],
    ['a block inside a raw table', `<table><tr>\n\n${JS}\n\n</tr></table>`],
    ['a block inside a raw select', `<select>\n\n${JS}\n\n</select>`],
    ['a block inside a raw template', `<template>\n\n${JS}\n\n</template>`],
    ['a block inside raw SVG', `<svg>\n\n${JS}\n\n</svg>`],
    ['a block with a formula beside it', `$x$\n\n${JS}\n\n$$y$$`],
    ['an indented block and a block without a language', '    let a = 1;\n\n```\nplain <i>\n```'],
  ];
  for (const [name, text] of cases) {
    await t.test(name, () => {
      const written = inParts(text);
      assert.equal(written.innerHTML, inPlace(text));
      assert.ok(!/data-c/.test(written.innerHTML), 'no token left');
    });
  }
});

test('held code keeps its highlighting', () => {
  const code = inParts(JS).querySelector('pre code');
  assert.ok(code.querySelector('span.hljs-keyword'));
  assert.equal(code.textContent, 'const a = "<b>" + `${x}`; // note');
});

test('held blocks go back into their code elements; a lost token gives up', async (t) => {
  const cases = [['plain places', `${JS}\n\n> ${JS.replace(/\n/g, '\n> ')}`, true], ['a template', `${JS}\n\n<template>\n\n${JS}\n\n</template>`, false]];
  for (const [name, text, back] of cases) {
    await t.test(name, () => {
      const holder = codeHolder();
      const { tokens, env } = parseMarkdownBlocks(text);
      const html = renderMarkdownBlocks(tokens, env, { holdHighlighted: holder.hold });
      assert.equal(holder.size, 2);
      const fragment = sanitizeHtmlToFragment(html);
      assert.equal(holder.putBack(fragment), back);
      if (back) assert.equal(fragment.querySelectorAll('pre code span.hljs-keyword').length, 2);
    });
  }
});
