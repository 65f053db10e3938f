import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installReadingDom } from './support/reading-env.js';
import { canonicalHtml } from './support/canonical-html.js';
import { mixedDocument } from './support/mixed-documents.js';
import { appState, viewState } from '../../web/scripts/shell/state.js';
import { renderMarkdown, renderMarkdownInParts } from '../../web/scripts/reading/render-markdown.js';
import { markdownEngine } from '../../web/scripts/reading/markdown-renderer.js';
import { openElementBalance, splitBlocks } from '../../web/scripts/reading/block-parts.js';
import { FADE_ELEMENT_COUNT, LARGE_DOCUMENT_LENGTH, renderActiveDocument } from '../../web/scripts/reading/reading-area.js';
import { showWelcome } from '../../web/scripts/documents/closing.js';
import { typesetPendingFormulasIn } from '../../web/scripts/reading/pending-formulas.js';

let page;
const byId = (id) => document.getElementById(id);

beforeEach(() => {
  page = installReadingDom();
  appState.active = null;
  viewState.viewMode = 'preview';
  viewState.toObs = null;
});

function joinedParts(text, sizes) {
  const parts = renderMarkdownInParts(text, sizes);
  return { count: parts.length, html: Array.from({ length: parts.length }, (_, i) => parts.html(i)).join('') };
}

// Documents whose blocks reach across part boundaries in every way the parser allows.
const DOCUMENTS = {
  'link definitions after their use': '[a][x] and ![i][y]\n\n- item\n\n[x]: https://a.example\n[y]: pic.png "t"',
  'raw HTML around Markdown blocks': '<div align="center">\n\n![logo](logo.png)\n\nText\n\n</div>\n\n# After\n\n<details><summary>s</summary>\n\n- x\n\n</details>',
  'an inline element left open': 'a <b>bold\n\nstill bold?\n\n</b> done\n\nnext',
  'formulas in many blocks': '$$x^2$$\n\n# $a$ heading\n\n$b$ and $$c$$\n\n- $d$\n\n| $e$ | f |\n|---|---|\n| 1 | 2 |',
  'tight and loose lists, quotes, tables': '- a\n- b\n\n1. x\n\n2. y\n\n> q\n> > r\n\n| a |\n|:-:|\n| b |\n\n```js\nlet a;\n```\n\n    code',
  'generated mixed document': mixedDocument(7, 120),
};

test('parts joined are the whole render', async (t) => {
  for (const [name, text] of Object.entries(DOCUMENTS)) {
    await t.test(name, () => {
      const whole = canonicalHtml(renderMarkdown(text));
      const finest = joinedParts(text, { firstSize: 1, size: 1 });
      assert.ok(finest.count > 1 || name === 'raw HTML around Markdown blocks');
      assert.equal(canonicalHtml(finest.html), whole);
      assert.equal(canonicalHtml(joinedParts(text, { firstSize: 100, size: 400 }).html), whole);
    });
  }
});

test('raw HTML keeps its blocks in one part until its elements close', () => {
  const text = DOCUMENTS['raw HTML around Markdown blocks'];
  const tokens = markdownEngine.parse(text, {});
  const texts = splitBlocks(tokens, { firstSize: 1, size: 1 })
    .map(([start, end]) => tokens.slice(start, end).map((token) => token.content).join(''));
  assert.equal(texts.length, 3);
  assert.match(texts[0], /^<div[\s\S]*<\/div>/);
  assert.equal(texts[1], 'After');
  assert.match(texts[2], /^<details>[\s\S]*<\/details>/);
});

test('open element balance of raw HTML', async (t) => {
  const cases = [
    ['<div align="center">', 1], ['</div>', -1], ['<div><p>x</p></div>', 0], ['<br><img src="a.png"><hr>', 0],
    ['<span/>', 0], ['<!-- <div> -->', 1], ['a < b > c', 0], ['<DETAILS><Summary>s</Summary>', 1],
  ];
  for (const [html, balance] of cases) await t.test(html, () => assert.equal(openElementBalance(html), balance));
});

test('every token lands in exactly one part; sizes are honoured between blocks', () => {
  const tokens = markdownEngine.parse(mixedDocument(3, 60), {});
  const ranges = splitBlocks(tokens, { firstSize: 500, size: 2000 });
  assert.equal(ranges[0][0], 0);
  assert.equal(ranges.at(-1)[1], tokens.length);
  ranges.slice(1).forEach(([start], i) => assert.equal(start, ranges[i][1]));
  for (const [, end] of ranges.slice(0, -1)) assert.equal(tokens[end - 1].level, 0);
  assert.equal(splitBlocks([], { firstSize: 1, size: 1 }).length, 1);
});

test('formulas weigh more than their placeholders: text dense with formulas comes in smaller parts', async (t) => {
  const formulas = (n) => Array(n).fill('%%M1%%').join(' ');
  // [twelve paragraphs of, blocks per part of 1,000]
  const rows = [
    ['ten formulas', formulas(10), Array(12).fill(1)],
    ['50 words and four formulas', `${'word '.repeat(50)}${formulas(4)}`, Array(6).fill(2)],
    ['52 words', 'word '.repeat(52), [3, 3, 3, 3]],
  ];
  for (const [name, body, expected] of rows) {
    await t.test(name, () => {
      const tokens = markdownEngine.parse(Array.from({ length: 12 }, (_, i) => `${i} ${body}`).join('\n\n'), {});
      const ranges = splitBlocks(tokens, { firstSize: 1000, size: 1000 });
      assert.deepEqual(ranges.map(([start, end]) => (end - start) / 3), expected);
    });
  }
});

function largeDocument(title) {
  const blocks = [`# ${title}`];
  for (let i = 0; blocks.join('\n\n').length <= LARGE_DOCUMENT_LENGTH; i += 1) {
    blocks.push(`## Part ${i}`, `Paragraph ${i} with **bold** text and $x_${i}$. `.repeat(40));
  }
  blocks.push('## Last');
  return { id: Math.random(), name: 'big.md', text: blocks.join('\n\n'), loaded: true };
}

// Frames run by hand; the turn after each frame by the real timers.
async function nextPart() {
  page.runFrame();
  await new Promise((resolve) => setTimeout(resolve, 0));
}

// Opens a large document and runs the two frames after its placeholder: its first part is in.
function startLarge(title) {
  const doc = largeDocument(title);
  appState.active = doc.id;
  renderActiveDocument(doc);
  page.runFrame();
  page.runFrame();
  return doc;
}

test('a large document is written a part a frame, then outline and count follow', async () => {
  const doc = startLarge('Big');
  const article = byId('content').querySelector('article');
  assert.equal(article.querySelector('h1').id, 'big');
  assert.equal(byId('wc').textContent, '', 'the count follows the last part');
  const sizes = [article.children.length];
  for (let turns = 0; turns < 200 && !byId('wc').textContent; turns += 1) {
    await nextPart();
    sizes.push(byId('content').querySelector('article').children.length);
  }
  assert.ok(sizes.length >= 3, 'several parts');
  assert.ok(sizes.every((n, i) => i === 0 || n > sizes[i - 1]), 'each turn adds a part');
  assert.equal(byId('content').querySelector('article'), article, 'one article throughout');
  assert.ok(article.querySelector('.formula-pending'), 'its later formulas wait to be typeset');
  const whole = document.createElement('article');
  whole.innerHTML = renderMarkdown(doc.text);
  typesetPendingFormulasIn(article);
  assert.ok(article.textContent === whole.textContent, 'the whole text is in with the count');
  assert.equal(byId('toc').querySelectorAll('[data-id]').length, article.querySelectorAll('h1, h2').length);
  // The parts laid out later are then written as the article written at once.
  const pending = [];
  for (let turns = 0; turns < 200 && article.querySelector('.pending-part'); turns += 1) {
    pending.push(article.querySelectorAll('.pending-part').length);
    await nextPart();
  }
  assert.ok(pending.length >= 2 && pending.every((n, i) => i === 0 || n === pending[i - 1] - 1), 'one part a turn');
  assert.ok(canonicalHtml(article.innerHTML) === canonicalHtml(whole.innerHTML), 'the article written at once');
});

// The observer that lets held parts go near the screen (the one watching them).
const heldPartsObserver = () => page.observers.find((o) => o.options?.root === byId('read')
  && o.targets.length > 0 && o.targets.every((target) => target.classList.contains('pending-part')));

// Writes a large document until its count is set; answers its article and the observer
// that lets held parts go near the screen.
async function writtenLarge(title) {
  startLarge(title);
  for (let turns = 0; turns < 200 && !byId('wc').textContent; turns += 1) await nextPart();
  return { article: byId('content').querySelector('article'), nearScreen: heldPartsObserver() };
}

test('parts past the first wait unstyled until they near the screen, are measured or are laid out', async () => {
  const { article, nearScreen } = await writtenLarge('Held');
  const held = () => [...article.querySelectorAll(':scope > .pending-part.held')];
  const parts = held();
  assert.ok(parts.length >= 2, 'every part past the first is held');
  assert.deepEqual(nearScreen.targets, parts, 'and watched');
  assert.ok(parts.every((part) => /^\d+px$/.test(part.style.getPropertyValue('--part-height'))), 'sized by estimate');

  nearScreen.notify([[parts[1], true], [parts[0], false]]);
  assert.deepEqual(held(), parts.filter((part) => part !== parts[1]), 'a part nearing the screen is let go');
  assert.ok(!nearScreen.targets.includes(parts[1]));

  const { scrollToHeading } = await import('../../web/scripts/reading/outline.js');
  scrollToHeading(parts[0].querySelector('h2').id);
  assert.ok(!parts[0].classList.contains('held'), 'a heading scrolled to is let go first');
  assert.equal(page.scrolls.length, 1);

  for (let turns = 0; turns < 200 && article.querySelector('.pending-part'); turns += 1) await nextPart();
  assert.equal(article.querySelector('.pending-part'), null);
  await nextPart();
  assert.equal(nearScreen.disconnected, true, 'the observer lets go once all parts are laid out');
});

test('a selection reaching into held parts lets those go before it is copied', async () => {
  const { releaseWhenReached } = await import('../../web/scripts/reading/held-parts.js');
  byId('content').innerHTML = '<article><p id="first">one</p>'
    + '<div class="pending-part held"><p id="second">two</p></div>'
    + '<div class="pending-part held"><p id="third">three</p></div></article>';
  releaseWhenReached(byId('content'));
  const parts = [...byId('content').querySelectorAll('.pending-part')];
  const select = (from, to) => {
    const range = document.createRange();
    range.setStart(byId(from).firstChild, 0);
    range.setEnd(byId(to).firstChild, 2);
    document.getSelection().removeAllRanges();
    document.getSelection().addRange(range);
  };
  const cases = [
    ['a caret leaves them held', () => { select('first', 'first'); document.getSelection().collapseToStart(); }, 'selectionchange', [true, true]],
    ['a selection outside them leaves them held', () => select('first', 'first'), 'selectionchange', [true, true]],
    ['a selection into the first lets only that one go', () => select('first', 'second'), 'selectionchange', [false, true]],
    ['a copy of all lets every one go', () => select('first', 'third'), 'copy', [false, false]],
  ];
  // One document throughout (the hooks would give each subtest a new one): in order.
  for (const [name, choose, event, held] of cases) {
    choose();
    document.dispatchEvent(new window.Event(event));
    assert.deepEqual(parts.map((part) => part.classList.contains('held')), held, name);
  }
});

test('an in-page link lets go of the held part its target is in before the engine jumps', async () => {
  const { releaseWhenReached } = await import('../../web/scripts/reading/held-parts.js');
  byId('content').innerHTML = '<article><p><a href="#ch-2">two</a> <a href="#%E7%AB%A0">three</a>'
    + ' <a href="https://a.example/#ch-4">web</a> <a href="#missing">none</a></p>'
    + '<div class="pending-part held"><h2 id="ch-2">Two</h2></div>'
    + '<div class="pending-part held"><p><a name="章"></a>Three</p></div>'
    + '<div class="pending-part held"><h2 id="ch-4">Four</h2></div></article>';
  releaseWhenReached(byId('content'));
  const parts = [...byId('content').querySelectorAll('.pending-part')];
  const held = () => parts.map((part) => part.classList.contains('held'));
  const links = [...byId('content').querySelectorAll('a[href]')];
  const click = (target) => target.dispatchEvent(new window.MouseEvent('click', { bubbles: true, cancelable: true }));
  click(links[2]);
  click(links[3]);
  assert.deepEqual(held(), [true, true, true], 'another page, or no such target');
  click(links[0].firstChild);
  assert.deepEqual(held(), [false, true, true], 'by id, clicked on its text');
  click(links[1]);
  assert.deepEqual(held(), [false, false, true], 'by an anchor\'s encoded name');
});

test('a render overtaken while writing its parts lets go of its observer', async () => {
  startLarge('Gone');
  await nextPart();
  const nearScreen = heldPartsObserver();
  assert.ok(nearScreen.targets.length >= 1 && !nearScreen.disconnected);
  showWelcome();
  for (let i = 0; i < 5; i += 1) await nextPart();
  assert.equal(nearScreen.disconnected, true);
});

test('a render under way stops for another document or the welcome screen', async (t) => {
  const cases = [
    ['another document', (doc) => {
      const small = { id: 99, name: 's.md', text: '# Small', loaded: true };
      appState.active = small.id;
      renderActiveDocument(small);
      return () => byId('content').querySelector('h1')?.textContent === 'Small' && !byId('content').textContent.includes('Part 3');
    }],
    ['the welcome screen', () => {
      showWelcome();
      return () => byId('content').innerHTML === '' && byId('wc').textContent === '';
    }],
  ];
  for (const [name, interrupt] of cases) {
    await t.test(name, async () => {
      const doc = startLarge('Big');
      await nextPart();
      const check = interrupt(doc);
      for (let i = 0; i < 20; i += 1) await nextPart();
      assert.ok(check());
    });
  }
});

test('a short document of very many blocks is written a part a frame, without the placeholder', async () => {
  const doc = { id: 7, name: 'many.md', text: Array.from({ length: 4000 }, (_, i) => `> q${i}`).join('\n\nx\n\n'), loaded: true };
  assert.ok(doc.text.length < LARGE_DOCUMENT_LENGTH);
  appState.active = doc.id;
  renderActiveDocument(doc);
  const article = byId('content').querySelector('article');
  assert.ok(article.querySelector('blockquote'), 'the first part at once');
  assert.ok(!byId('content').textContent.includes('正在渲染大文件'));
  assert.equal(byId('wc').textContent, '');
  for (let turns = 0; turns < 300 && !byId('wc').textContent; turns += 1) await nextPart();
  assert.equal(article.querySelectorAll('blockquote').length, 4000);
  assert.ok(byId('wc').textContent.endsWith(` ${doc.text.length} 字符`));
});

test('a short document dense with formulas is written a part a frame', async () => {
  const text = Array.from({ length: 700 }, (_, i) => `Let $x_{${i}}$ and $y_{${i}}$ be given, then $x_{${i}} + y_{${i}}$ holds.`).join('\n\n');
  assert.ok(text.length < LARGE_DOCUMENT_LENGTH / 4);
  const doc = { id: 8, name: 'notes.md', text, loaded: true };
  appState.active = doc.id;
  renderActiveDocument(doc);
  const article = byId('content').querySelector('article');
  const formulas = () => article.querySelectorAll('.katex, .formula-pending').length;
  const shownFirst = formulas();
  assert.ok(shownFirst > 0 && shownFirst < 2100, `${shownFirst} formulas in the first part`);
  assert.equal(byId('wc').textContent, '');
  for (let turns = 0; turns < 300 && !byId('wc').textContent; turns += 1) await nextPart();
  assert.equal(formulas(), 2100);
});

test('the watch over formulas still to be typeset ends with their article', async (t) => {
  const text = Array.from({ length: 800 }, (_, i) => `Let $x_{${i}} + y_{${i}}$ hold.`).join('\n\n');
  const cases = [
    ['another document shown', () => {
      appState.active = 99;
      renderActiveDocument({ id: 99, name: 's.md', text: '# Small', loaded: true });
    }],
    ['the welcome screen', () => showWelcome()],
  ];
  for (const [name, end] of cases) {
    await t.test(name, async () => {
      appState.active = 5;
      renderActiveDocument({ id: 5, name: 'f.md', text, loaded: true });
      for (let turns = 0; turns < 300 && !byId('wc').textContent; turns += 1) await nextPart();
      const block = byId('content').querySelector('.formula-pending')?.closest('p');
      const watch = page.observers.find((o) => !o.disconnected && o.targets.includes(block));
      assert.ok(block && watch, 'formulas wait, watched by their paragraphs');
      end();
      assert.equal(watch.disconnected, true);
    });
  }
});

test('only an article of a moderate number of elements fades in', async (t) => {
  const cases = [['a short document', '# a', false], ['a paragraph of many elements', '*x* <b>y</b> '.repeat(13000), true]];
  for (const [name, text, still] of cases) {
    await t.test(name, () => {
      appState.active = 1;
      renderActiveDocument({ id: 1, name: 'a.md', text, loaded: true });
      const article = byId('content').querySelector('article');
      assert.equal(article.classList.contains('no-fade'), still);
      assert.equal(article.querySelectorAll('*').length > FADE_ELEMENT_COUNT, still);
    });
  }
});
