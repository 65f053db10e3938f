import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { Blob } from 'node:buffer';
import { installPage } from './support/page-env.js';

const page = installPage();
const { appState, viewState } = await import('../../web/scripts/shell/state.js');
const { runStartupSequence } = await import('../../web/scripts/startup.js');
const { renderTabs } = await import('../../web/scripts/documents/tab-strip.js');
const { activateFile } = await import('../../web/scripts/documents/activation.js');
const { closeFile } = await import('../../web/scripts/documents/closing.js');
const { toggleSourceMode } = await import('../../web/scripts/editing/view-modes.js');

runStartupSequence();
const { byId } = page;

let serial = 0;
// Ids as the page makes them: milliseconds plus a random fraction.
function doc(name, extra = {}) {
  serial += 1;
  return { id: 1765000000000 + serial + 0.123456789, name, size: 10, text: `# ${name}`, loaded: true, path: `/docs/${name}`, encoding: 'UTF-8', ...extra };
}

// Documents named by letters; the active one and the dirty ones by name.
async function openDocs(names, { active, dirty = [] } = {}) {
  appState.files.splice(0, appState.files.length, ...names.map((n) => doc(n, { dirty: dirty.includes(n) || undefined })));
  appState.active = null;
  if (active) await activateFile(appState.files.find((d) => d.name === active).id);
  renderTabs();
  await page.settle();
}

const names = () => appState.files.map((d) => d.name);
const activeName = () => appState.files.find((d) => d.id === appState.active)?.name ?? null;

beforeEach(async () => {
  if (viewState.viewMode !== 'preview') toggleSourceMode();
  await openDocs([]);
  byId('tab-dropdown').classList.remove('on');
});

test('the strip, the dropdown and the footer are drawn from the list', async () => {
  await openDocs(['a.md', 'R&D <draft>.md', 'c.md'], { active: 'R&D <draft>.md', dirty: ['c.md'] });
  const [a, odd, c] = appState.files;
  a.path = null;
  odd.path = '/x/"q"&<y>.md';
  c.encoding = 'utf-16le';
  renderTabs();

  const tabs = [...byId('tabs').children];
  assert.deepEqual(tabs.map((t) => t.className), ['tab', 'tab on', 'tab']);
  assert.deepEqual(tabs.map((t) => Number(t.dataset.id)), appState.files.map((d) => d.id));
  assert.deepEqual(tabs.map((t) => t.title), ['', '/x/"q"&<y>.md', '/docs/c.md']);
  assert.equal(tabs[1].innerHTML,
    `<span>R&amp;D &lt;draft&gt;.md</span><span class="tc" data-c="${odd.id}">✕</span>`);
  assert.equal(tabs[2].firstElementChild.className, 'tab-dirty-dot');
  assert.equal(Number(tabs[2].querySelector('.tc').dataset.c), c.id);

  const items = [...byId('tab-dd-list').children];
  assert.deepEqual(items.map((i) => i.className), ['tab-dd-item', 'tab-dd-item on', 'tab-dd-item']);
  assert.equal(items[1].querySelector('.dd-name').textContent, 'R&D <draft>.md');
  assert.equal(items[2].querySelector('.tab-dirty-dot'), null);
  assert.equal(Number(items[2].querySelector('.dd-close').dataset.c), c.id);

  assert.equal(byId('tab-menu-btn').style.display, '');
  assert.ok(byId('app-name').classList.contains('hidden'));
});

test('footer encoding label', async (t) => {
  const cases = [
    { encoding: 'utf-16le', label: 'UTF-16LE' },
    { encoding: 'GBK', label: 'GBK' },
    { encoding: 'shift_jis', label: 'SHIFT_JIS' },
    { encoding: undefined, label: 'UTF-8' },
  ];
  for (const c of cases) {
    await t.test(String(c.encoding), async () => {
      await openDocs(['a.md'], { active: 'a.md' });
      appState.files[0].encoding = c.encoding;
      renderTabs();
      assert.equal(byId('footer-encoding').textContent, c.label);
    });
  }
  await openDocs(['a.md']);
  assert.equal(byId('footer-encoding').textContent, '', 'no active document');
});

test('clicking a tab switches to exactly that document; its cross closes it', async () => {
  await openDocs(['a.md', 'b.md'], { active: 'a.md' });
  page.click(byId('tabs').children[1].querySelector('span'));
  assert.equal(activeName(), 'b.md');
  page.click(byId('tabs').children[0].querySelector('.tc'));
  await page.settle();
  assert.deepEqual(names(), ['b.md']);
  assert.equal(activeName(), 'b.md');
});

// Each row: the tabs (active one and dirty ones), which tab is closed, the answer to the
// confirmation if one is asked, and what remains.
test('closing one document', async (t) => {
  const rows = [
    { tabs: ['a', 'b', 'c'], active: 'b', close: 'b', left: ['a', 'c'], nowActive: 'c' },
    { tabs: ['a', 'b', 'c'], active: 'c', close: 'c', left: ['a', 'b'], nowActive: 'b' },
    { tabs: ['a', 'b', 'c'], active: 'a', close: 'c', left: ['a', 'b'], nowActive: 'a' },
    { tabs: ['a'], active: 'a', close: 'a', left: [], nowActive: null },
    { tabs: ['a', 'b'], active: 'a', dirty: ['b'], close: 'b', answer: false, left: ['a', 'b'], nowActive: 'a',
      asked: '文件 "b" 有未保存的更改，确定关闭吗？' },
    { tabs: ['a', 'b'], active: 'b', dirty: ['b'], close: 'b', answer: true, left: ['a'], nowActive: 'a',
      asked: '文件 "b" 有未保存的更改，确定关闭吗？' },
  ];
  for (const row of rows) {
    await t.test(`${row.tabs.join(',')} active ${row.active}, close ${row.close}${row.dirty ? ' (dirty)' : ''}`, async () => {
      await openDocs(row.tabs, { active: row.active, dirty: row.dirty });
      const closing = closeFile(appState.files.find((d) => d.name === row.close).id);
      await page.settle();
      if (row.asked) assert.equal(page.answerConfirm(row.answer), row.asked);
      else assert.ok(!page.confirmShown());
      await closing;
      await page.settle();
      assert.deepEqual(names(), row.left);
      assert.equal(activeName(), row.nowActive);
      assert.deepEqual(page.tabs().map((tab) => tab.name), row.left);
    });
  }
});

// The outline's observer, the search marks and the source editor each reach the closed
// article or text; kept, they hold a large document in memory after it is gone.
test('closing the last document lets go of its article and text', async () => {
  await openDocs(['a.md'], { active: 'a.md' });
  toggleSourceMode();
  toggleSourceMode();
  byId('si').value = 'a';
  byId('si').dispatchEvent(new window.Event('input'));
  assert.ok(appState.sm.length > 0 && viewState.toObs);
  await closeFile(appState.files[0].id);
  assert.equal(viewState.toObs, null);
  assert.deepEqual([appState.sm, appState.si, byId('scc').textContent], [[], -1, '0/0']);
  assert.equal(byId('source-code').value, '');
});

test('closing the last document returns to the welcome screen', async () => {
  await openDocs(['a.md'], { active: 'a.md' });
  assert.notEqual(byId('wc').textContent, '');
  await closeFile(appState.files[0].id);
  assert.equal(appState.active, null);
  assert.equal(byId('welcome').style.display, 'flex');
  assert.equal(byId('content').style.display, 'none');
  assert.equal(byId('content').innerHTML, '');
  assert.equal(byId('wc').textContent, '');
  assert.equal(byId('toc').innerHTML, '');
  assert.equal(byId('tab-menu-btn').style.display, 'none');
  assert.ok(!byId('app-name').classList.contains('hidden'));
  assert.equal(byId('footer-encoding').textContent, '');
  assert.ok(byId('save-btn').disabled);
});

test('a cancelled close keeps the text typed in the source view, and the document dirty', async () => {
  await openDocs(['a.md', 'b.md'], { active: 'b.md' });
  toggleSourceMode();
  page.type('source-code', '# typed');
  const closing = closeFile(appState.active);
  await page.settle();
  page.answerConfirm(false);
  await closing;
  const b = appState.files[1];
  assert.equal(b.text, '# typed');
  assert.ok(b.dirty);
  assert.equal(activeName(), 'b.md');
  assert.equal(viewState.viewMode, 'source');
  assert.ok(!byId('save-btn').disabled);
});

test('switching tabs in the source view shows the new document in the reading view', async () => {
  await openDocs(['a.md', 'b.md'], { active: 'a.md' });
  toggleSourceMode();
  page.type('source-code', 'edited a');
  page.click(byId('tabs').children[1]);
  await page.settle();
  assert.equal(viewState.viewMode, 'preview');
  assert.ok(!byId('source-view').classList.contains('on'));
  assert.equal(byId('content').style.display, 'block');
  assert.match(byId('content').textContent, /b\.md/);
  assert.deepEqual(appState.files.map((d) => [d.text, Boolean(d.dirty)]), [['edited a', true], ['# b.md', false]]);
  assert.deepEqual(page.tabs().map((tab) => tab.dirty), [true, false]);
});

function openContextMenu(tabName) {
  const tab = [...byId('tabs').children].find((t) => t.textContent.startsWith(tabName));
  tab.dispatchEvent(new page.window.MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 120, clientY: 30 }));
}

function chooseMenuItem(action) {
  page.click(byId('tab-ctx-menu').querySelector(`[data-action="${action}"]`));
}

test('the context menu opens on a tab only, at the pointer', async () => {
  await openDocs(['a', 'b'], { active: 'a' });
  const menu = byId('tab-ctx-menu');
  assert.deepEqual([...menu.children].map((i) => [i.dataset.action, i.textContent]), [
    ['close-all', '关闭所有页签'], ['close-right', '关闭右边的所有页签'], ['close-others', '关闭所有页签仅保留当前'],
  ]);
  const onStrip = new page.window.MouseEvent('contextmenu', { bubbles: true, cancelable: true });
  byId('tabs').dispatchEvent(onStrip);
  assert.ok(onStrip.defaultPrevented);
  assert.ok(!menu.classList.contains('on'));
  openContextMenu('b');
  assert.ok(menu.classList.contains('on'));
  assert.deepEqual([menu.style.left, menu.style.top], ['120px', '30px']);
  page.click(document.body);
  assert.ok(!menu.classList.contains('on'));
});

// Each row: tabs, active and dirty ones, the action and its target, the answer when asked.
test('bulk closes from the context menu', async (t) => {
  const rows = [
    { tabs: ['a', 'b', 'c'], active: 'c', dirty: ['c'], action: 'close-right', on: 'a', answer: true,
      asked: '右边有 1 个未保存的文件，确定关闭吗？', left: ['a'], nowActive: 'a' },
    { tabs: ['a', 'b', 'c'], active: 'c', dirty: ['b', 'c'], action: 'close-right', on: 'a', answer: false,
      asked: '右边有 2 个未保存的文件，确定关闭吗？', left: ['a', 'b', 'c'], nowActive: 'c' },
    { tabs: ['a', 'b', 'c'], active: 'a', action: 'close-right', on: 'b', left: ['a', 'b'], nowActive: 'a' },
    { tabs: ['a', 'b', 'c'], active: 'a', dirty: ['a'], action: 'close-right', on: 'c', left: ['a', 'b', 'c'], nowActive: 'a' },
    { tabs: ['a', 'b', 'c'], active: 'a', dirty: ['a', 'c'], action: 'close-all', on: 'b', answer: true,
      asked: '有 2 个未保存的文件，确定关闭所有吗？', left: [], nowActive: null },
    { tabs: ['a', 'b'], active: 'a', action: 'close-all', on: 'a', left: [], nowActive: null },
    { tabs: ['a', 'b', 'c'], active: 'a', dirty: ['a'], action: 'close-others', on: 'b', answer: true,
      asked: '有 1 个未保存的文件，确定关闭吗？', left: ['b'], nowActive: 'b' },
    { tabs: ['a', 'b', 'c'], active: 'a', dirty: ['b'], action: 'close-others', on: 'b', left: ['b'], nowActive: 'b' },
    { tabs: ['a', 'b', 'c'], active: 'c', dirty: ['c'], action: 'close-others', on: 'a', answer: false,
      asked: '有 1 个未保存的文件，确定关闭吗？', left: ['a', 'b', 'c'], nowActive: 'c' },
  ];
  for (const row of rows) {
    await t.test(`${row.action} on ${row.on} (${row.tabs.join(',')}, active ${row.active}, dirty ${row.dirty || '-'})`, async () => {
      await openDocs(row.tabs, { active: row.active, dirty: row.dirty });
      openContextMenu(row.on);
      chooseMenuItem(row.action);
      await page.settle();
      if (row.asked) assert.equal(page.answerConfirm(row.answer), row.asked);
      else assert.ok(!page.confirmShown());
      await page.settle();
      assert.deepEqual(names(), row.left);
      assert.equal(activeName(), row.nowActive);
      assert.ok(!byId('tab-ctx-menu').classList.contains('on'));
      assert.equal(byId('welcome').style.display, row.nowActive ? 'none' : 'flex');
    });
  }
});

test('close-others on a background tab leaves the source view without taking its text', async () => {
  await openDocs(['a', 'b'], { active: 'a' });
  toggleSourceMode();
  page.type('source-code', 'typed into a');
  openContextMenu('b');
  chooseMenuItem('close-others');
  await page.settle();
  page.answerConfirm(true);
  await page.settle();
  assert.deepEqual(names(), ['b']);
  assert.equal(viewState.viewMode, 'preview');
  assert.equal(appState.files[0].text, '# b');
  assert.equal(byId('content').style.display, 'block');
  assert.match(byId('content').textContent, /^b$/m);
});

test('the all-files button toggles the dropdown, aligned to its right edge', async () => {
  await openDocs(['a', 'b'], { active: 'a' });
  const button = byId('tab-menu-btn');
  button.getBoundingClientRect = () => ({ left: 300, right: 328, top: 5, bottom: 33, width: 28, height: 28 });
  page.window.innerWidth = 1000;
  page.click(button);
  const dropdown = byId('tab-dropdown');
  assert.ok(dropdown.classList.contains('on'));
  assert.deepEqual([dropdown.style.top, dropdown.style.left, dropdown.style.right], ['37px', 'auto', '672px']);
  page.click(byId('tab-dd-list'));
  assert.ok(dropdown.classList.contains('on'), 'a click inside, between the entries, keeps it');
  page.click(byId('tab-dd-list').children[1].querySelector('.dd-name'));
  assert.equal(activeName(), 'b');
  assert.ok(!dropdown.classList.contains('on'), 'choosing an entry closes it');
  page.click(button);
  page.click(byId('content'));
  assert.ok(!dropdown.classList.contains('on'), 'a click elsewhere closes it');
  page.click(button);
  page.click(button);
  assert.ok(!dropdown.classList.contains('on'), 'the button closes it again');
});

test('the wheel scrolls the strip sideways by 60 px', async (t) => {
  const tabs = byId('tabs');
  for (const [deltaY, deltaX, expected] of [[100, 0, 260], [-3, 0, 140], [0, 50, 140]]) {
    await t.test(`deltaY ${deltaY}, deltaX ${deltaX}`, () => {
      tabs.scrollLeft = 200;
      const wheel = new page.window.WheelEvent('wheel', { deltaY, deltaX, bubbles: true, cancelable: true });
      tabs.dispatchEvent(wheel);
      assert.ok(wheel.defaultPrevented);
      assert.equal(tabs.scrollLeft, expected);
    });
  }
});

test('the strip fades on the right while more tabs lie beyond it', async (t) => {
  const tabs = byId('tabs');
  const { updateTabScrollState } = await import('../../web/scripts/documents/tab-strip.js');
  const rows = [
    { scrollWidth: 500, clientWidth: 300, scrollLeft: 0, fades: true },
    { scrollWidth: 500, clientWidth: 300, scrollLeft: 198, fades: false },
    { scrollWidth: 500, clientWidth: 300, scrollLeft: 197, fades: true },
    { scrollWidth: 302, clientWidth: 300, scrollLeft: 0, fades: false },
    { scrollWidth: 303, clientWidth: 300, scrollLeft: 0, fades: true },
  ];
  for (const row of rows) {
    await t.test(JSON.stringify(row), () => {
      Object.defineProperty(tabs, 'scrollWidth', { value: row.scrollWidth, configurable: true });
      Object.defineProperty(tabs, 'clientWidth', { value: row.clientWidth, configurable: true });
      Object.defineProperty(tabs, 'scrollLeft', { value: row.scrollLeft, configurable: true, writable: true });
      updateTabScrollState();
      assert.equal(tabs.classList.contains('scrollable'), row.fades);
    });
  }
  for (const key of ['scrollWidth', 'clientWidth', 'scrollLeft']) delete tabs[key];
});

test('a queued document shows a loading line, then its decoded text; a failed read says so', async () => {
  const bytes = new Uint8Array([0xc4, 0xe3, 0xba, 0xc3]);
  const queued = doc('q.md', { loaded: false, text: '', encoding: 'utf-8', fileObj: new Blob([bytes]) });
  delete queued.path;
  let fail;
  const broken = doc('broken.md', { loaded: false, text: '', encoding: 'utf-8',
    fileObj: { arrayBuffer: () => new Promise((_, reject) => { fail = reject; }) } });
  appState.files.push(queued, broken);

  const loading = activateFile(broken.id);
  assert.equal(byId('content').innerHTML, '<article class="prose"><p style="color:var(--text3)">正在加载文件...</p></article>');
  assert.equal(byId('welcome').style.display, 'none');
  fail(new Error('read <denied>'));
  await loading;
  assert.equal(byId('content').innerHTML,
    '<article class="prose"><p style="color:var(--red)">无法加载文件：read &lt;denied&gt;</p></article>');
  assert.equal(appState.active, broken.id);
  assert.equal(broken.loaded, false);

  await activateFile(queued.id);
  await page.settle();
  assert.deepEqual([queued.text, queued.encoding, queued.loaded, queued.fileObj], ['你好', 'gbk', true, null]);
  assert.match(byId('content').textContent, /你好/);
  assert.equal(byId('footer-encoding').textContent, 'GBK');
});

test('only the last of quick successive activations is rendered', async () => {
  await openDocs(['a', 'b', 'c']);
  activateFile(appState.files[0].id);
  activateFile(appState.files[1].id);
  byId('content').innerHTML = '';
  await page.settle();
  assert.equal(byId('content').textContent.trim(), 'b');
});
