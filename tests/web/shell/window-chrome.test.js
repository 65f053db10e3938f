import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage, createFakeBridge, flushPromises } from '../support/shell-page.js';

const fake = createFakeBridge();
const page = installShellPage({ bridge: fake.bridge });
const { appState, viewState } = await import('../../../web/scripts/shell/state.js');
const { setupWindowChrome, updateMaximizeButton } = await import('../../../web/scripts/window-chrome.js');

let wysiwygMarkdown = '';
await setupWindowChrome({ getWysiwygMarkdown: () => wysiwygMarkdown });
const maximizeButton = page.byId('win-maximize');

beforeEach(() => {
  fake.log.length = 0;
  fake.state.maximized = false;
  fake.state.failIsMaximized = false;
  appState.files.length = 0;
  appState.active = null;
  viewState.viewMode = 'preview';
});

const windowOps = () => fake.log.filter((entry) => typeof entry === 'string');

test('the maximise button shows the state reported at set-up and follows every resize', async () => {
  assert.equal(maximizeButton.title, '最大化');
  assert.equal(maximizeButton.querySelectorAll('rect').length, 1);
  assert.equal(fake.state.resizeCallbacks.length, 1);
  fake.state.maximized = true;
  fake.state.resizeCallbacks[0]({ payload: { label: 'main' } });
  await flushPromises();
  assert.equal(maximizeButton.title, '还原');
  assert.equal(maximizeButton.querySelectorAll('rect').length, 2);
  fake.state.maximized = false;
  fake.state.resizeCallbacks[0]({ payload: { label: 'main' } });
  await flushPromises();
  assert.equal(maximizeButton.title, '最大化');
});

test('a failing question leaves the maximise button as it was', async () => {
  fake.state.maximized = true;
  await updateMaximizeButton();
  fake.state.failIsMaximized = true;
  fake.state.maximized = false;
  await updateMaximizeButton();
  assert.equal(maximizeButton.title, '还原');
});

test('the window buttons minimise and toggle maximise', async () => {
  page.click('win-minimize');
  page.click('win-maximize');
  await flushPromises();
  page.click('win-maximize');
  await flushPromises();
  assert.deepEqual(windowOps(), ['minimize', 'maximize', 'unmaximize']);
});

test('a double-click in the title bar toggles maximise unless the host\'s drag region got it', async () => {
  const tab = page.document.createElement('button');
  tab.className = 'tab';
  tab.innerHTML = '<span>a.md</span>';
  page.byId('tabs').append(tab);
  const cases = [
    [tab.querySelector('span'), ['maximize']],
    [page.byId('new-tab-btn'), ['maximize']],
    [page.byId('tab-menu-btn'), ['maximize']],
    // Inside the drag region the host's own script toggles on the double press.
    [page.byId('app-name'), []],
    [page.byId('titlebar-left'), []],
    [page.document.querySelector('.logo-img'), []],
  ];
  for (const [target, expected] of cases) {
    fake.log.length = 0;
    fake.state.maximized = false;
    page.dblclick(target);
    await flushPromises();
    assert.deepEqual(windowOps(), expected, target.id || target.className || target.tagName);
  }
  tab.remove();
});

function doc(id, name, text, dirty) {
  const record = { id, name, size: text.length, text, loaded: true, path: `/docs/${name}`, encoding: 'UTF-8' };
  if (dirty !== undefined) record.dirty = dirty;
  return record;
}

async function pressClose() {
  page.click('win-close');
  await flushPromises();
  const overlay = page.byId('confirm-overlay');
  return overlay.classList.contains('on') ? page.byId('confirm-msg-text').textContent : null;
}

test('closing without unsaved documents closes at once', async () => {
  const cases = [
    [],
    [doc(1.5, 'a.md', 'a', false), doc(2.5, 'b.md', 'b')],
  ];
  for (const files of cases) {
    fake.log.length = 0;
    appState.files.splice(0, Infinity, ...files);
    appState.active = files[0]?.id ?? null;
    assert.equal(await pressClose(), null);
    assert.deepEqual(windowOps(), ['close']);
  }
});

test('closing with unsaved documents asks first; cancel keeps everything, OK discards', async () => {
  appState.files.push(doc(1.5, 'a.md', 'a', true), doc(2.5, 'clean.md', 'c', false), doc(3.5, 'b.md', 'b', true));
  appState.active = 2.5;
  assert.equal(await pressClose(), '以下文件有未保存的更改：\na.md、b.md\n\n确定关闭吗？');
  page.click('confirm-cancel');
  await flushPromises();
  assert.deepEqual(windowOps(), []);
  assert.deepEqual(appState.files.map((f) => [f.name, f.text, f.dirty]),
    [['a.md', 'a', true], ['clean.md', 'c', false], ['b.md', 'b', true]]);
  assert.ok(await pressClose());
  page.click('confirm-ok');
  await flushPromises();
  assert.deepEqual(windowOps(), ['close']);
  assert.deepEqual(appState.files.map((f) => f.text), ['a', 'c', 'b'], 'nothing is saved on this road');
});

test('open editors give their text to the active document before the check', async () => {
  const cases = [
    { mode: 'source', source: 'edited', asks: true, text: 'edited' },
    { mode: 'source', source: 'orig', asks: false, text: 'orig' },
    { mode: 'split', split: 'split edit', asks: true, text: 'split edit' },
    { mode: 'wysiwyg', wysiwyg: '# rich', asks: true, text: '# rich' },
    // An empty editor answer is never taken back.
    { mode: 'wysiwyg', wysiwyg: '', asks: false, text: 'orig' },
    // Only the open editor counts.
    { mode: 'preview', source: 'stale', split: 'stale', wysiwyg: 'stale', asks: false, text: 'orig' },
    { mode: 'split', source: 'stale', split: 'orig', asks: false, text: 'orig' },
  ];
  for (const c of cases) {
    const name = JSON.stringify(c);
    fake.log.length = 0;
    appState.files.splice(0, Infinity, doc(7.25, 'x.md', 'orig'), doc(8.25, 'other.md', 'o'));
    appState.active = 7.25;
    viewState.viewMode = c.mode;
    // The split editor holds the active document, as after entering the split view.
    viewState.splitDocId = 7.25;
    page.byId('source-code').value = c.source ?? 'orig';
    page.byId('split-textarea').value = c.split ?? 'orig';
    wysiwygMarkdown = c.wysiwyg ?? 'orig';
    const message = await pressClose();
    assert.equal(message !== null, c.asks, name);
    if (message) {
      assert.equal(message, '以下文件有未保存的更改：\nx.md\n\n确定关闭吗？', name);
      page.click('confirm-cancel');
      await flushPromises();
      assert.deepEqual(windowOps(), [], name);
    } else {
      assert.deepEqual(windowOps(), ['close'], name);
    }
    assert.equal(appState.files[0].text, c.text, name);
    assert.equal(appState.files[0].dirty === true, c.asks, name);
    assert.equal(appState.files[1].dirty, undefined, name);
  }
});

test('without an active document no editor text is taken', async () => {
  appState.files.push(doc(1.5, 'a.md', 'a'));
  appState.active = null;
  viewState.viewMode = 'source';
  page.byId('source-code').value = 'something else';
  assert.equal(await pressClose(), null);
  assert.equal(appState.files[0].text, 'a');
});
