// The export article and the export menu on the real main page (desktop mode, fake host):
// what the article keeps and drops from the live page, and when the menu opens and closes.
import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { createFakeHost, installPage, startupAsked } from '../support/page-env.js';
import { showDocument } from './export-env.js';

const host = createFakeHost();
const page = installPage({ host });
const { appState, viewState } = await import('../../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../../web/scripts/startup.js');
const { activateFile } = await import('../../../web/scripts/documents/activation.js');
const { switchToPreview, toggleSourceMode, toggleSplitMode } = await import('../../../web/scripts/editing/view-modes.js');
const { markdownEngine } = await import('../../../web/scripts/reading/markdown-renderer.js');
const { buildExportArticle, renderArticle, stripLivePage } = await import('../../../web/scripts/export/export-article.js');
const { LARGE_DOCUMENT_LENGTH, renderActiveDocument } = await import('../../../web/scripts/reading/reading-area.js');
const { stopBackgroundHighlight } = await import('../../../web/scripts/reading/background-highlight.js');
const { pendingFormula } = await import('../../../web/scripts/reading/pending-formulas.js');
const { renderMarkdown } = await import('../../../web/scripts/reading/render-markdown.js');

const asked = startupAsked(host);
runStartupSequence();
await asked;
const { byId } = page;
const open = (fields) => showDocument({ appState, activateFile, settle: page.settle }, fields);

const TEXT = '# Title\n\n## Part two\n\nfind me and find me\n\n```js\nlet x = 1;\n```\n';

beforeEach(() => {
  if (viewState.viewMode !== 'preview') switchToPreview();
  if (byId('search-bar').classList.contains('on')) page.click('tsb');
  byId('export-dropdown').classList.remove('on');
  byId('toast').classList.remove('on');
  host.calls.length = 0;
});

test('in preview the article is a copy of the shown one without ids and buttons; search marks stay, none current', async () => {
  await open({ text: TEXT });
  page.click('tsb');
  page.type('si', 'find');
  assert.equal(byId('content').querySelectorAll('mark.s.cur').length, 1);

  const article = await buildExportArticle();
  assert.equal(article.isConnected, false);
  assert.ok(article.classList.contains('prose'));
  assert.equal(article.querySelectorAll('[id]').length + (article.id ? 1 : 0), 0);
  assert.equal(article.querySelectorAll('button').length, 0);
  assert.equal(article.querySelectorAll('mark.s').length, 2);
  assert.equal(article.querySelectorAll('mark.cur').length, 0);
  assert.match(article.querySelector('.code-hdr').textContent, /js/);
  assert.deepEqual([...article.querySelectorAll('h1, h2')].map((h) => h.textContent), ['Title', 'Part two']);
  // The live page keeps its own.
  assert.ok(byId('content').querySelector('h1[id]'));
  assert.ok(byId('content').querySelector('.code-hdr button'));
  assert.equal(byId('content').querySelectorAll('mark.s.cur').length, 1);
});

test('parts of a long document still waiting in their wrappers are unwrapped in place, in order', () => {
  const article = document.createElement('article');
  article.innerHTML = '<p>one</p><div class="pending-part" style="--part-height: 900px"><h2 id="a">two</h2>'
    + '<p>three</p></div><div class="pending-part"><p>four</p></div>';
  stripLivePage(article);
  assert.equal(article.innerHTML, '<p>one</p><h2>two</h2><p>three</p><p>four</p>');
});

test('formulas the page has not typeset yet are typeset in the copy', () => {
  const article = document.createElement('article');
  article.append(pendingFormula({ source: 'x^2', display: false }), ' ', pendingFormula({ source: '\\frac{1}{2}', display: true }));
  stripLivePage(article);
  const fresh = document.createElement('article');
  fresh.innerHTML = renderMarkdown('$x^2$ $$\\frac{1}{2}$$');
  assert.equal(article.innerHTML, fresh.querySelector('p').innerHTML);
});

// The page colours long code a while after it shows: a copy made before then is coloured itself.
test('a copy of the reading area takes the colours the page has not written yet', async () => {
  const doc = await open({ text: `# Code\n\n\`\`\`js\n${'const a = 1;\n'.repeat(300)}\`\`\`\n` });
  renderActiveDocument(doc);
  stopBackgroundHighlight();
  const live = byId('content').querySelector('pre code');
  assert.equal(live.childElementCount, 0);
  const article = await buildExportArticle();
  assert.equal(article.querySelectorAll('pre code .hljs-keyword').length, 300);
  assert.equal(live.childElementCount, 0, 'the page\'s own block is left to the page');
});

test('images load at once: the reading area\'s load lazily, and an export\'s page or stage never scrolls', async () => {
  await open({ text: '![first](a.png)\n\ntext\n\n<img src="b.png" alt="second">\n' });
  assert.equal(byId('content').querySelector('img').getAttribute('loading'), 'lazy');
  const article = await buildExportArticle();
  assert.deepEqual([...article.querySelectorAll('img')].map((image) => [image.alt, image.getAttribute('loading')]),
    [['first', 'eager'], ['second', 'eager']]);
});

// Long enough to be written a part a frame after a status line, in several parts.
function longText() {
  const blocks = ['# Long title'];
  for (let i = 0; blocks.join('\n\n').length <= LARGE_DOCUMENT_LENGTH * 1.5; i += 1) {
    blocks.push(`## Section ${i}`, `Words of section ${i} in a long report. `.repeat(40));
  }
  blocks.push('## Last section', 'The very end.');
  return blocks.join('\n\n');
}

test('a long document still being written is exported whole, from its text; once all is in, from the reading area', async () => {
  const text = longText();
  const whole = (await renderArticle(text)).textContent;
  // The word count is written once the last part is in.
  let counted = false;
  new page.window.MutationObserver(() => { counted = true; })
    .observe(byId('wc'), { childList: true, characterData: true, subtree: true });
  // Each turn after a frame writes the next part, or unwraps a waiting one.
  const advance = async () => {
    page.runFrames();
    await page.settle();
  };
  const stages = [];
  const exportAtEachStage = async () => {
    for (let turns = 0; turns < 50; turns += 1) {
      const live = byId('content').querySelector('article');
      const stage = { status: !live.querySelector('h1'), pending: live.querySelectorAll('.pending-part').length, counted };
      stages.push(stage);
      // Marks what only a copy of the reading area carries.
      live.querySelector('h1')?.setAttribute('data-probe', 'live');
      const article = await buildExportArticle();
      assert.ok(article.textContent === whole, `the whole document at ${JSON.stringify(stage)}`);
      assert.equal(article.querySelector('h1').getAttribute('data-probe') === 'live', counted, 'copied once all is in');
      if (counted && stage.pending === 0) return;
      await advance();
    }
    assert.fail('the render did not end');
  };
  const doc = await open({ text });
  await exportAtEachStage();
  // Written again from the same text: the count shown already is the same text's.
  counted = false;
  renderActiveDocument(doc);
  await exportAtEachStage();
  const seen = (check) => stages.some(check);
  assert.ok(seen((s) => s.status), 'the status line');
  assert.ok(seen((s) => !s.status && !s.counted && s.pending === 0), 'the first part alone');
  assert.ok(seen((s) => !s.counted && s.pending > 0), 'parts still coming');
  assert.ok(seen((s) => s.counted && s.pending > 0), 'all in, parts still wrapped');
});

test('in the split view the preview is copied only once its last part is in; until then the editor\'s text is rendered', async () => {
  const text = longText();
  const whole = (await renderArticle(text)).textContent;
  await open({ text });
  toggleSplitMode();
  const preview = byId('split-content');
  const copied = async () => {
    preview.querySelector('h1')?.setAttribute('data-probe', 'live');
    const article = await buildExportArticle();
    assert.equal(article.textContent, whole);
    return article.querySelector('h1').getAttribute('data-probe') === 'live';
  };
  const stages = [];
  for (let turns = 0; turns < 80 && !(stages.at(-1)?.copied); turns += 1) {
    const partial = preview.textContent.length < whole.length;
    stages.push({ partial, copied: await copied() });
    page.runFrames();
    await page.settle();
  }
  assert.ok(stages.some((s) => s.partial && !s.copied), 'a preview still being written is not copied');
  assert.ok(stages.at(-1).copied, 'the written preview is copied');

  // A keystroke drops the preview: until the pause has passed and it is written again, the
  // export renders what the editor holds.
  const area = byId('split-textarea');
  area.value = `# Typed\n\n${text}`;
  area.dispatchEvent(new page.window.Event('input', { bubbles: true }));
  const article = await buildExportArticle();
  assert.equal(article.querySelector('h1').textContent, 'Typed');
  assert.notEqual(article.querySelector('h1').getAttribute('data-probe'), 'live');
  switchToPreview();
});

test('a split preview showing a render error is not exported as the document', async (t) => {
  await open({ text: '# Fine' });
  t.mock.method(markdownEngine, 'parse', () => { throw new Error('broken'); });
  toggleSplitMode();
  assert.match(byId('split-content').textContent, /渲染错误：broken/);
  await assert.rejects(buildExportArticle(), /broken/);
  switchToPreview();
});

test('in the source view the article renders the unsaved text, and the record is untouched', async () => {
  const doc = await open({ text: '# Stored', path: '/notes/doc.md' });
  toggleSourceMode();
  page.type('source-code', '# Edited\n\nnew words');
  const article = await buildExportArticle();
  assert.equal(article.querySelector('h1').textContent, 'Edited');
  assert.equal(article.querySelector('h1').id, '');
  assert.equal(doc.text, '# Stored');
  assert.equal(doc.path, '/notes/doc.md');
  assert.equal(doc.name, 'doc.md');
  assert.equal(doc.dirty, true);
});

test('export menu: the button opens it under itself and closes it; outside clicks close it; its padding does not', async () => {
  await open({ text: TEXT });
  const menu = byId('export-dropdown');
  const button = byId('export-btn');
  button.getBoundingClientRect = () => ({ top: 10, bottom: 40, left: 900, right: 930, width: 30, height: 30 });
  page.window.innerWidth = 1200;

  page.click('export-btn');
  assert.ok(menu.classList.contains('on'));
  assert.deepEqual([menu.style.top, menu.style.left, menu.style.right], ['44px', 'auto', '270px']);
  page.click(menu.querySelector('.export-dd-list'));
  assert.ok(menu.classList.contains('on'), 'a click on the list padding leaves it open');
  page.click('export-btn');
  assert.ok(!menu.classList.contains('on'), 'the button closes it again');

  page.click('export-btn');
  page.click('content');
  assert.ok(!menu.classList.contains('on'), 'a click outside closes it');
});

test('an item closes the menu and starts its export; without a document the menu stays open with a toast', async (t) => {
  await t.test('no document', async () => {
    appState.files.splice(0);
    appState.active = null;
    page.click('export-btn');
    page.click(byId('export-dropdown').querySelector('[data-format="docx"]'));
    assert.ok(byId('export-dropdown').classList.contains('on'));
    assert.equal(page.toast(), '请先打开文件');
    assert.ok(!host.calls.some((c) => c.kind === 'save-dialog'));
  });
  await t.test('an active id naming no document', async () => {
    appState.active = 12345;
    page.click('export-btn');
    page.click(byId('export-dropdown').querySelector('[data-format="md"]'));
    assert.equal(page.toast(), null);
    assert.ok(byId('export-dropdown').classList.contains('on'));
  });
  await t.test('with a document', async () => {
    await open({ name: 'notes.md', text: 'plain' });
    page.click('export-btn');
    host.saveAnswer = async () => null;
    page.click(byId('export-dropdown').querySelector('[data-format="md"]'));
    assert.ok(!byId('export-dropdown').classList.contains('on'));
    await page.settle();
    assert.deepEqual(host.calls.filter((c) => c.kind === 'save-dialog').map((c) => c.options.defaultPath), ['notes.md']);
  });
});
