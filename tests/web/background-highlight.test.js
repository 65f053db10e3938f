import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { appState, viewState } from '../../web/scripts/shell/state.js';
import { renderMarkdown } from '../../web/scripts/reading/render-markdown.js';
import { renderActiveDocument } from '../../web/scripts/reading/reading-area.js';
import { blocksToHighlight, highlightInBackground } from '../../web/scripts/reading/background-highlight.js';
import { QUICK_CODE_LENGTH, QUICK_GUESS_LENGTH, needsLanguageGuess } from '../../web/scripts/reading/code-highlight.js';

const byId = (id) => document.getElementById(id);
let page;
// One frame, then the turn after it.
const settle = () => {
  page.runFrame();
  return new Promise((resolve) => setTimeout(resolve, 5));
};

beforeEach(() => {
  page = installReadingDom();
  appState.active = 1;
  viewState.viewMode = 'preview';
  viewState.toObs = null;
});

// JavaScript of exactly `length` characters.
const codeOfLength = (length) => `${'let a = "<b>";\n'.repeat(Math.ceil(length / 15)).slice(0, length - 1)}1`;

const DOCUMENT = [
  '# Code',
  '```\n   \n```',
  '```\nfunction add(a, b) { return a + b; }\n```',
  '```python\ndef f(x):\n    return x * 2\n```',
  '```js title\nconst x = { a: 1 };\n```',
  '    SELECT name FROM users WHERE id = 1;',
  '```nosuchlanguage\n<div class="x">text</div>\n```',
  `\`\`\`js\n${codeOfLength(QUICK_CODE_LENGTH)}\n\`\`\``,
  `\`\`\`js\n${codeOfLength(QUICK_CODE_LENGTH + 1)}\n\`\`\``,
].join('\n\n');

// Every block the reader shows plain at first ends as the renderer writes it when it guesses
// at once: the reading view and the exports must show the same colours.
test('blocks shown plain are coloured as the renderer colours them', async () => {
  renderActiveDocument({ id: 1, name: 'a.md', text: DOCUMENT, loaded: true });
  for (let turns = 0; turns < 500 && blocksToHighlight(byId('content')).length > 0; turns += 1) await settle();
  const expected = document.createElement('div');
  expected.innerHTML = renderMarkdown(DOCUMENT);
  const shown = byId('content').querySelector('article');
  assert.equal(shown.innerHTML, expected.innerHTML);
  assert.ok(shown.querySelectorAll('pre code span').length > 0);
});

test('which labels need a guess', async (t) => {
  const cases = [['', true], ['js', false], ['Python', false], ['js title', true], ['nosuchlanguage', true]];
  for (const [label, guess] of cases) {
    await t.test(label || '(none)', () => assert.equal(needsLanguageGuess(label), guess));
  }
});

test('rendering for the page writes every block plain; blank code is left alone', () => {
  const host = document.createElement('div');
  host.innerHTML = renderMarkdown(DOCUMENT, { highlightLater: true });
  const plain = [...host.querySelectorAll('pre > code')].map((code) => code.childElementCount === 0);
  assert.deepEqual(plain, Array(8).fill(true));
  assert.equal(blocksToHighlight(host).length, 7);
});

function articleOf(blockCount) {
  const host = document.createElement('div');
  host.innerHTML = renderMarkdown(Array.from({ length: blockCount }, (_, i) => `\`\`\`js\nlet v${i} = ${i};\n\`\`\``).join('\n\n'), { highlightLater: true });
  byId('content').append(host);
  return host;
}

// One block per slice: the clock moves past the slice length at every reading.
function steppingClock() {
  let t = 0;
  return () => {
    t += 100;
    return t;
  };
}

test('the blocks nearest the window go first', async () => {
  const host = articleOf(4);
  const blocks = blocksToHighlight(host);
  const tops = [3000, -2000, 100, 900];
  blocks.forEach((code, i) => {
    code.getBoundingClientRect = () => ({ top: tops[i], bottom: tops[i] + 50 });
  });
  window.innerHeight = 800;
  const order = [];
  const observer = new window.MutationObserver((records) => records.forEach((r) => order.push(blocks.indexOf(r.target))));
  blocks.forEach((code) => observer.observe(code, { childList: true }));
  const done = highlightInBackground(blocks, { now: steppingClock() });
  for (let i = 0; i < 4; i += 1) await settle();
  await done;
  await settle();
  assert.deepEqual(order, [2, 3, 1, 0]);
});

test('a later run ends an earlier one; marked blocks stay as they are', async () => {
  const host = articleOf(3);
  const blocks = blocksToHighlight(host);
  blocks[2].innerHTML = 'let <mark class="s">v2</mark> = 2;';
  const first = highlightInBackground(blocks, { now: steppingClock() });
  assert.equal(blocks[0].childElementCount > 0, true, 'the first slice runs at once');
  await new Promise((resolve) => setTimeout(resolve, 20));
  assert.equal(blocks[1].childElementCount, 0, 'the next slice waits for a frame to be painted');
  await highlightInBackground([]);
  await settle();
  await first;
  assert.equal(blocks[1].childElementCount, 0, 'the overtaken run stopped');
  const second = highlightInBackground(blocks.slice(1), { now: steppingClock() });
  for (let i = 0; i < 3; i += 1) await settle();
  await second;
  assert.ok(blocks[1].childElementCount > 0);
  assert.equal(blocks[2].innerHTML, 'let <mark class="s">v2</mark> = 2;');
});

// Only short blocks are coloured before the first frame: a long block or a long guess can take
// a frame or more, and some grammars far longer.
test('the first turn colours only quick blocks; the others wait for the first frame', async () => {
  const host = document.createElement('div');
  host.innerHTML = renderMarkdown([`\`\`\`js\n${codeOfLength(QUICK_CODE_LENGTH + 1)}\n\`\`\``, `\`\`\`\n${codeOfLength(QUICK_GUESS_LENGTH + 1)}\n\`\`\``, '```js\nlet x = 1;\n```']
    .join('\n\n'), { highlightLater: true });
  byId('content').append(host);
  const [long, guessed, quick] = blocksToHighlight(host);
  const done = highlightInBackground([long, guessed, quick]);
  assert.deepEqual([long, guessed, quick].map((code) => code.childElementCount > 0), [false, false, true]);
  for (let i = 0; i < 5; i += 1) await settle();
  await done;
  assert.deepEqual([long, guessed, quick].map((code) => code.childElementCount > 0), [true, true, true]);
  assert.deepEqual(blocksToHighlight(host), [], 'coloured blocks are not taken again');
});
