// Raw HTML comments, and what the HTML parser reads as comments, are left out before
// sanitising; the sanitised result must be what the sanitiser made of them left in, in every
// context, and they must really be left out where that holds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { markdownEngine } from '../../web/scripts/reading/markdown-renderer.js';
import { sanitizeHtml } from '../../web/scripts/reading/sanitize-html.js';
import { readGfmExamples } from './support/gfm-examples.js';
import { randomTexts } from './support/random-texts.js';

installReadingDom();

const withCommentsLeftOut = (text) => sanitizeHtml(markdownEngine.render(text));
const withCommentsKept = (text) => sanitizeHtml(markdownEngine.render(text, { keepRawComments: true }));

function assertSame(text) {
  assert.equal(withCommentsLeftOut(text), withCommentsKept(text), JSON.stringify(text));
}

const CASES = [
  'a<!--x-->b', 'a <!----> b <!--> c <!---> d', 'a<!--x--!>b-->c', 'a<!--x--!-->b', 'a<!--<b>-->b</b>',
  'a<!--a<!--b-->c', 'a<!--$x$-->b', 'a<?x?>b', 'a<?x>y?>b', 'a<? x ? y ?>b', 'a<!X y>b', 'a<!DOCTYPE html>b', 'a<!doctype x "y>z">b',
  'a<![CDATA[x]]>b', 'a<![CDATA[x>y]]>b', 'a <svg><![CDATA[x]]></svg> b', 'a <math><![CDATA[x]]></math> b', 'a <math><?x?>b</math>', '*a<!--x-->*', '[a<!--x-->](u)', '`a<!--x-->b`', '| a<!--x-->b |\n|---|\n| c<!--y-->d |',
  '<textarea>a<!--x-->b</textarea>', 'x <textarea>a<!--x-->b', '<title>a<!--x-->', '<style>p{}<!--x--></style>',
  ...['textarea', 'title', 'style', 'script', 'xmp', 'iframe', 'noembed', 'noframes', 'noscript'].map((name) => `x <${name}>p<!--x-->q</${name}> r`),
  'x <plaintext>a<!--x-->b', '<table><tr>a<!--x-->b</tr></table>', 'x <table> <!--x-->b', 'x <table><caption></caption> <!--x-->b',
  'x <table><colgroup><col> <!--x-->b', ...['tbody', 'thead', 'tfoot'].map((name) => `x <${name}> <!--x-->b`),
  'x <table><tr><td>a</td> <!--x-->b', 'x <table><tr><th>a</th> <!--x-->b', '<svg>a<!--x-->b</svg>', '<template>a<!--x-->b</template>',
  ...['caption', 'colgroup', 'col', 'tbody', 'thead', 'tfoot', 'tr', 'td', 'th'].flatMap((name) => [
    `x <template><${name}> <!--x-->b`, `x <template><${name}>a</${name}> <!--x-->b`]),
  // The Markdown parser's comment runs to its first "-->"; text read as text ends at its closing tag.
  ...['textarea', 'title', 'style', 'script', 'xmp', 'iframe', 'noembed', 'noframes', 'noscript', 'plaintext'].map((name) => `x <${name}>a<!--x</${name}>-->b\n\nc <!--y--> d`),
  '<select>a<!--x-->b</select>', '<!--x-->\n\ntext<!--y-->', '> quote <!--x--> more\n> <!--y-->',
];

// Random paragraphs of comments of every form between words, tags and Markdown marks.
const PIECES = ['a', ' b ', '<!--x-->', '<!---->', '<!-->', '<!--->', '<!--a--!>b-->', '<!--<i>-->', '<!--a--->', '<b>', '</b>',
  '<?x>y?>', '<!DOCTYPE x>', '<![CDATA[x]]>', '<![CDATA[a>b]]>',
  '<i>', '<p>', '</p>', '<div>', '</div>', '*', '_', '`', '[', '](u)', '\n', '\n\n', '> ', '- ', '<a href="x">', '</a>',
  '&amp;', '<![CDATA[x]]>', '<?p?>', '<!X>', '<br>', '<ul><li>', '<pre>'];
const RARE = ['<textarea>', '</textarea>', '<table>', '<tr>', '<td>', '<svg>', '</svg>', '<math>', '<style>', '<select>', '<template>', '<xmp>'];

// The rare pieces come in about one draw in fifteen.
const PARAGRAPH_PIECES = [...PIECES, ...PIECES, ...PIECES, ...PIECES, ...RARE];

test('leaving raw comments out changes nothing the sanitiser gives', async (t) => {
  await t.test('cases', () => CASES.forEach(assertSame));
  await t.test('random paragraphs', () => randomTexts(3000, PARAGRAPH_PIECES, 7, 30).forEach(assertSame));
  await t.test('GitHub-flavoured examples', (t) => {
    const examples = readGfmExamples();
    if (!examples) return t.skip('the example texts are not installed');
    for (const { markdown } of examples) assertSame(markdown);
  });
});

test('raw comments are left out where the HTML parser reads them as comments, and only there', () => {
  assert.doesNotMatch(markdownEngine.render('a<!--x-->'.repeat(100)), /<!--/);
  assert.doesNotMatch(markdownEngine.render('a <!----> b <!--> c <!---> d <?p?> e <!X f> g <![CDATA[h]]>'), /<[!?]/);
  for (const kept of ['a<!--x--!>b-->c', 'a<?x>y?>b', 'a<![CDATA[x>y]]>b', 'a<![CDATA[x]]>b <svg></svg>', '<textarea>\n\na<!--x-->b', 'a<!--x-->b\n\n<TABLE>']) {
    assert.match(markdownEngine.render(kept), /<[!?]/, kept);
  }
});
