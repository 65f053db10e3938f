// The split editor's preview and its way into the document record: after a pause, only
// into the record the editor was filled from.
import { test, beforeEach, afterEach, mock } from 'node:test';
import assert from 'node:assert/strict';
import { installPage } from '../support/page-env.js';

const page = installPage();
const { byId } = page;
const { appState, viewState } = await import('../../../web/scripts/shell/state.js');
const { renderTabs } = await import('../../../web/scripts/documents/tab-strip.js');
const { setDocumentChangeListener } = await import('../../../web/scripts/editing/document-changes.js');
setDocumentChangeListener(renderTabs);
const { renderMarkdownInParts } = await import('../../../web/scripts/reading/render-markdown.js');
const {
  fillSplitEditor, splitEditorTextFor, renderSplitPreview, scheduleSplitRender, stopSplitPreview, SPLIT_PREVIEW_DELAY_MS,
} = await import('../../../web/scripts/editing/split-preview.js');

function openDocs(...texts) {
  const docs = texts.map((text, i) => ({ id: 200 + i + Math.random(), name: `d${i}.md`, size: text.length, text, loaded: true, encoding: 'utf-8', path: null }));
  appState.files.splice(0, appState.files.length, ...docs);
  appState.active = docs[0].id;
  viewState.viewMode = 'split';
  fillSplitEditor(docs[0]);
  return docs;
}

function typeInEditor(text) {
  byId('split-textarea').value = text;
  scheduleSplitRender();
}

const outline = () => [...byId('toc').querySelectorAll('[data-id]')].map((e) => e.textContent.trim());

beforeEach(() => {
  mock.timers.reset();
  mock.timers.enable({ apis: ['setTimeout'] });
});

afterEach(() => {
  stopSplitPreview();
  mock.timers.reset();
  viewState.viewMode = 'preview';
});

test('filling the editor and rendering without a change marks nothing unsaved', () => {
  const [doc] = openDocs('# Start\n\nbody');
  renderSplitPreview();
  assert.equal(doc.dirty, undefined);
  assert.equal(byId('split-content').querySelector('h1').textContent, 'Start');
  assert.equal(byId('wc').textContent, '3 词 · 13 字符');
  assert.ok(byId('save-btn').disabled);
});

test('typing: line numbers at once, then after the pause the record, preview, outline, count, tab and save button', () => {
  const [doc] = openDocs('# Start');
  typeInEditor('# Start\n\n## Next\n');
  assert.equal(byId('line-numbers').textContent, '1\n2\n3\n4\n');
  mock.timers.tick(SPLIT_PREVIEW_DELAY_MS - 1);
  assert.equal(doc.text, '# Start', 'nothing before the pause');
  typeInEditor('# Start\n\n## Next\n\nword');
  mock.timers.tick(SPLIT_PREVIEW_DELAY_MS - 1);
  assert.equal(doc.text, '# Start', 'a keystroke restarts the wait');
  mock.timers.tick(1);
  assert.equal(doc.text, '# Start\n\n## Next\n\nword');
  assert.equal(doc.dirty, true);
  assert.deepEqual([...byId('split-content').querySelectorAll('h1, h2')].map((h) => h.textContent), ['Start', 'Next']);
  assert.deepEqual(outline(), ['Start', 'Next']);
  assert.equal(byId('wc').textContent, '5 词 · 22 字符');
  assert.ok(byId('tabs').querySelector('.tab.on .tab-dirty-dot'));
  assert.ok(!byId('save-btn').disabled);
});

test('an empty text: no words, an empty preview', () => {
  const [doc] = openDocs('x');
  typeInEditor('');
  mock.timers.tick(SPLIT_PREVIEW_DELAY_MS);
  assert.equal(doc.text, '');
  assert.equal(byId('split-content').innerHTML.trim(), '');
  assert.equal(byId('wc').textContent, '0 词 · 0 字符');
  assert.equal(byId('line-numbers').textContent, '1\n');
});

// Another document becomes active while the editor still holds the earlier one's text
// (its refill comes in a later task): neither a pending preview nor a take-back may move
// that text into the newly active record.
test('the record-switch race', async (t) => {
  const rows = [
    { name: 'pending preview fires after the switch', act: () => mock.timers.tick(SPLIT_PREVIEW_DELAY_MS) },
    { name: 'preview asked for before the refill', act: () => renderSplitPreview() },
  ];
  for (const row of rows) {
    await t.test(row.name, () => {
      const [first, second] = openDocs('first', 'second');
      typeInEditor('first, edited');
      appState.active = second.id;
      row.act();
      assert.equal(second.text, 'second');
      assert.equal(second.dirty, undefined);
      assert.equal(splitEditorTextFor(second), null);
      assert.equal(splitEditorTextFor(first), 'first, edited');
      // After the refill the editor serves the new document.
      fillSplitEditor(second);
      byId('split-textarea').value = 'second, edited';
      renderSplitPreview();
      assert.equal(second.text, 'second, edited');
      assert.equal(first.text, 'first');
    });
  }
});

test('a pending preview does nothing once the split view is left', () => {
  const [doc] = openDocs('# A');
  typeInEditor('# B');
  viewState.viewMode = 'preview';
  const before = byId('split-content').innerHTML;
  mock.timers.tick(SPLIT_PREVIEW_DELAY_MS);
  assert.equal(doc.text, '# A');
  assert.equal(byId('split-content').innerHTML, before);
});

// Lets the frames and timers of a preview written a part a turn run out.
function runPreviewOut() {
  for (let i = 0; i < 300; i += 1) {
    mock.timers.runAll();
    page.runFrames();
  }
}

// A text long enough to be written a part a turn; `edits[n]` is typed at the start of
// section n's paragraph, and a reference defined at the end is used in the first section.
function longText(edits = {}) {
  const sections = [];
  for (let n = 0; n < 60; n += 1) {
    const link = n === 0 ? ' and a [link][ref]' : '';
    const body = `${edits[n] ?? ''}Paragraph ${n} with **bold**, \`code\`${link}. ${'word '.repeat(400)}`;
    // Code whose language must be guessed is coloured after the preview is written.
    const code = n % 10 === 0 ? `\n\`\`\`\nfunction f${n}(a) { return a + ${n}; }\n\`\`\`\n` : '';
    sections.push(`## Section ${n}\n\n${body}\n\n- item ${n}\n- another\n${code}`);
  }
  return `${sections.join('\n')}\n[ref]: ${edits.ref ?? 'https://example.com/a'}\n`;
}

// What one innerHTML of the whole preview writes, languages guessed at once.
function singleRender(text) {
  const parts = renderMarkdownInParts(text, { size: 32000 });
  const holder = document.createElement('div');
  holder.innerHTML = Array.from({ length: parts.length }, (_, i) => parts.html(i)).join('');
  return holder.innerHTML;
}

test('a long preview written a part a turn, then edited, ends as one render of the text would', async (t) => {
  const rows = [
    { name: 'a paragraph in the middle', text: longText({ 30: 'Typed ' }), kept: 'Section 5' },
    { name: 'the first paragraph', text: longText({ 0: 'x' }), kept: 'Section 50' },
    { name: 'a reference used far above its definition', text: longText({ ref: 'https://example.com/b' }), kept: 'Section 50' },
    { name: 'text added at the end', text: `${longText()}\n${'# More\n\nmore text\n\n'.repeat(800)}`, kept: 'Section 30' },
    { name: 'most of the text taken away', text: `${longText().slice(0, 60000)}\n\n[ref]: https://example.com/a\n`, kept: 'Section 5' },
  ];
  for (const row of rows) {
    await t.test(row.name, () => {
      openDocs(longText());
      renderSplitPreview();
      runPreviewOut();
      const preview = byId('split-content');
      assert.equal(preview.innerHTML, singleRender(longText()));
      assert.equal(preview.querySelector('.pending-part'), null, 'no part left in a wrapper');
      const heading = (name) => [...preview.querySelectorAll('h2')].find((h) => h.textContent === name);
      const before = heading(row.kept);
      typeInEditor(row.text);
      mock.timers.tick(SPLIT_PREVIEW_DELAY_MS);
      runPreviewOut();
      assert.equal(preview.innerHTML, singleRender(row.text));
      assert.equal(heading(row.kept), before, 'a part whose HTML is unchanged keeps its nodes');
    });
  }
});

test('a keystroke drops the preview being written: no part of it is written after, and the next one starts from it', () => {
  openDocs(longText());
  renderSplitPreview();
  runPreviewOut();
  const preview = byId('split-content');
  typeInEditor(longText({ 0: 'One', 20: 'One', 40: 'One' }));
  mock.timers.tick(SPLIT_PREVIEW_DELAY_MS);
  page.runFrames();
  mock.timers.runAll();
  const heading = (name) => [...preview.querySelectorAll('h2')].find((h) => h.textContent === name);
  const untouched = heading('Section 55');
  let changes = 0;
  const observer = new page.window.MutationObserver((records) => { changes += records.length; });
  observer.observe(preview, { childList: true, subtree: true, characterData: true });
  const text = longText({ 0: 'Two', 20: 'Two', 40: 'Two' });
  byId('split-textarea').value = text;
  scheduleSplitRender();
  // Everything that was waiting runs; the new pause is not over.
  for (let i = 0; i < 50; i += 1) {
    page.runFrames();
    mock.timers.tick(SPLIT_PREVIEW_DELAY_MS / 100);
  }
  changes += observer.takeRecords().length;
  assert.equal(changes, 0);
  observer.disconnect();
  mock.timers.tick(SPLIT_PREVIEW_DELAY_MS);
  runPreviewOut();
  assert.equal(preview.innerHTML, singleRender(text));
  assert.equal(heading('Section 55'), untouched, 'the preview dropped half way is what the next one starts from');
});

// A keystroke whose frame outlasts the pause: the next key may be waiting behind it.
test('a pause timer that fires late waits the pause again', () => {
  const [doc] = openDocs('# A');
  let now = 1000;
  mock.method(performance, 'now', () => now);
  try {
    typeInEditor('# B');
    now += SPLIT_PREVIEW_DELAY_MS + 400;
    mock.timers.tick(SPLIT_PREVIEW_DELAY_MS);
    assert.equal(doc.text, '# A', 'not yet: keys may be waiting');
    now += SPLIT_PREVIEW_DELAY_MS;
    mock.timers.tick(SPLIT_PREVIEW_DELAY_MS);
    assert.equal(doc.text, '# B');
  } finally {
    performance.now.mock.restore();
  }
});

const { writePreviewParts } = await import('../../../web/scripts/editing/preview-parts.js');

// Parts whose HTML before sanitising is given; `sanitize` drops comments and counts its calls.
function fakeParts(texts, sanitized) {
  return {
    length: texts.length,
    unsanitized: (i) => texts[i],
    sanitize: (html) => {
      sanitized.push(html);
      return html.replace(/<!--.*?-->/g, '');
    },
  };
}

test('a keystroke sanitises only the parts it changed; a part that sanitises the same keeps its nodes', () => {
  const element = byId('split-content');
  const write = (texts) => {
    const sanitized = [];
    writePreviewParts(element, fakeParts(texts, sanitized), { isCurrent: () => true, onError: assert.fail, done: () => {} });
    return sanitized;
  };
  assert.equal(write(['<p>a</p>', '<p>b</p>', '<p>c</p>']).length, 3);
  const [a, b, c] = element.children;
  assert.deepEqual(write(['<p>a</p>', '<p>B</p>', '<p>c</p>']), ['<p>B</p>'], 'unchanged parts are not sanitised again');
  assert.equal(element.children[0], a);
  assert.notEqual(element.children[1], b);
  assert.equal(element.children[2], c);
  const bNow = element.children[1];
  assert.deepEqual(write(['<p>a</p>', '<p>B</p><!-- x -->', '<p>c</p>']), ['<p>B</p><!-- x -->']);
  assert.equal(element.children[1], bNow, 'the same HTML once sanitised: the nodes are kept');
  assert.deepEqual(write(['<p>a</p>', '<p>B</p><!-- x -->', '<p>c</p>']), [], 'and it is known unchanged from then on');
  assert.equal(element.innerHTML, '<p>a</p><p>B</p><p>c</p>');
});

test('a keystroke in a long text with formulas sanitises only the part it changed', () => {
  const formulas = (n) => Array.from({ length: 20 }, (_, k) => `$x_{${n}} + \\frac{${k}}{2}$`).join(' ');
  const text = (typed) => Array.from({ length: 40 }, (_, n) => `## Section ${n}\n\n${n === 20 ? typed : ''}${formulas(n)} ${'word '.repeat(200)}\n`).join('\n');
  openDocs(text(''));
  renderSplitPreview();
  runPreviewOut();
  const sanitised = () => performance.getEntriesByName('render:sanitize').length;
  performance.clearMeasures();
  typeInEditor(text('Typed '));
  mock.timers.tick(SPLIT_PREVIEW_DELAY_MS);
  runPreviewOut();
  assert.equal(sanitised(), 1);
  assert.equal(byId('split-content').innerHTML, singleRender(text('Typed ')));
});
