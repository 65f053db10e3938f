import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage, createFakeBridge } from '../support/shell-page.js';

// No bridge object: this page runs in browser mode.
const page = installShellPage();
const browserMode = await import('../../../web/scripts/shell/bridge.js');
const { decideBridge, makeBrowserFallbacks } = browserMode;

function decide(bridge) {
  const notices = [];
  const win = { __QUIRN__: bridge, document: page.document, close() {} };
  return { decided: decideBridge(win, (text) => notices.push(text)), notices };
}

test('a page without the bridge object decides on browser mode when it loads', async () => {
  assert.equal(browserMode.isDesktop, false);
  assert.deepEqual(await browserMode.invokeCommand('read_file', { filePath: '/tmp/x.md' }),
    { error: 'File reading not available in browser mode' });
  assert.equal(await browserMode.currentWindow.isMaximized(), false);
  assert.equal(browserMode.bridgeMember('shell'), null);
});

test('a page with the bridge object decides on desktop mode when it loads', async () => {
  const fake = createFakeBridge();
  page.window.__QUIRN__ = fake.bridge;
  try {
    const desktop = await import('../../../web/scripts/shell/bridge.js?desktop');
    assert.equal(desktop.isDesktop, true);
    assert.equal(desktop.currentWindow, fake.handle);
    assert.equal(desktop.bridgeMember('shell'), fake.bridge.shell);
    assert.equal(desktop.bridgeMember('event'), null);
  } finally {
    delete page.window.__QUIRN__;
  }
});

test('desktop mode hands calls to the bridge unchanged', async () => {
  const fake = createFakeBridge();
  const { decided, notices } = decide(fake.bridge);
  assert.equal(decided.isDesktop, true);
  assert.deepEqual(notices, []);
  assert.deepEqual(await decided.invokeCommand('read_dir', { dirPath: '/d' }),
    { command: 'read_dir', args: { dirPath: '/d' } });
  assert.deepEqual(await decided.invokeCommand('get_startup_args'), { command: 'get_startup_args', args: {} });
  assert.deepEqual(await decided.openDialog({ multiple: true }), ['/tmp/a.md']);
  assert.equal(await decided.saveDialog({ defaultPath: 'x.md' }), '/tmp/b.md');
  assert.deepEqual(fake.log.filter((e) => e[0] !== 'invoke'),
    [['open', { multiple: true }], ['save', { defaultPath: 'x.md' }]]);
});

test('desktop mode passes a rejection to the caller unchanged', async () => {
  const fake = createFakeBridge();
  fake.bridge.core.invoke = async () => { throw 'Command take_pdf_export_payload failed'; };
  const { decided } = decide(fake.bridge);
  await assert.rejects(decided.invokeCommand('take_pdf_export_payload', { token: 't' }),
    (e) => e === 'Command take_pdf_export_payload failed');
});

test('a bridge missing any member it needs gives browser mode in full', async () => {
  const without = (change) => (bridge) => { change(bridge); return bridge; };
  const cases = [
    ['no bridge object', () => undefined],
    ['empty bridge object', () => ({})],
    ['no core member', without((b) => { delete b.core; })],
    ['core without invoke', without((b) => { b.core = {}; })],
    ['no window member', without((b) => { delete b.window; })],
    ['current window throws', without((b) => { b.window.getCurrentWindow = () => { throw new Error('none'); }; })],
    ['no dialog member', without((b) => { delete b.dialog; })],
    ['dialog without save', without((b) => { delete b.dialog.save; })],
    // Commands could be invoked, yet the file-system member is required.
    ['no file-system member', without((b) => { delete b.fs; })],
  ];
  for (const [name, damage] of cases) {
    const fake = createFakeBridge();
    const { decided, notices } = decide(damage(fake.bridge));
    assert.equal(decided.isDesktop, false, name);
    assert.equal(notices.length, 1, name);
    assert.match(notices[0], /bridge missing/, name);
    // Every value is a fallback, also those the bridge could have given.
    assert.deepEqual(await decided.invokeCommand('write_file', { filePath: '/x', content: '' }),
      { error: 'Command not available in browser mode' }, name);
    assert.notEqual(decided.currentWindow, fake.handle, name);
    assert.equal(await decided.saveDialog({ defaultPath: 'a.md' }), 'a.md', name);
    assert.deepEqual(fake.log, [], name);
  }
});

test('browser commands answer an error record and never reject', async () => {
  const { invokeCommand } = makeBrowserFallbacks(page.window);
  const cases = [
    ['read_file', 'File reading not available in browser mode'],
    ['read_dir', 'Directory reading not available in browser mode'],
    ['write_file', 'Command not available in browser mode'],
    ['write_binary_file', 'Command not available in browser mode'],
    ['get_startup_args', 'Command not available in browser mode'],
    ['put_pdf_export_payload', 'Command not available in browser mode'],
    ['no_such_command', 'Command not available in browser mode'],
  ];
  for (const [command, error] of cases) assert.deepEqual(await invokeCommand(command, {}), { error }, command);
});

test('the browser window does nothing but close the page', async () => {
  const closed = [];
  const { currentWindow } = makeBrowserFallbacks({ document: page.document, close: () => closed.push(true) });
  for (const operation of ['minimize', 'maximize', 'unmaximize']) {
    assert.equal(await currentWindow[operation](), undefined, operation);
  }
  assert.equal(await currentWindow.isMaximized(), false);
  let resized = 0;
  const unlisten = await currentWindow.onResized(() => { resized += 1; });
  assert.equal(typeof unlisten, 'function');
  page.window.dispatchEvent(new page.window.Event('resize'));
  assert.equal(resized, 0);
  assert.deepEqual(closed, []);
  await currentWindow.close();
  assert.deepEqual(closed, [true]);
});

test('the browser save dialog answers the suggested name at once', async () => {
  const { saveDialog } = makeBrowserFallbacks(page.window);
  const cases = [
    [{ defaultPath: 'notes.md', filters: [{ name: 'Markdown', extensions: ['md'] }] }, 'notes.md'],
    [{ defaultPath: '/home/u/doc.md' }, '/home/u/doc.md'],
    [{ defaultPath: '' }, 'untitled'],
    [{}, 'untitled'],
    [undefined, 'untitled'],
  ];
  for (const [options, expected] of cases) assert.equal(await saveDialog(options), expected, JSON.stringify(options));
});

// The picker is the page's own file input; the test stands in for the user.
function pickWith(options, answer) {
  const { openDialog } = makeBrowserFallbacks(page.window);
  const inputs = [];
  const click = page.window.HTMLInputElement.prototype.click;
  page.window.HTMLInputElement.prototype.click = function recordClick() { inputs.push(this); };
  try {
    const result = openDialog(options);
    const [input] = inputs;
    if (answer === 'cancel') {
      input.dispatchEvent(new page.window.Event('cancel'));
    } else {
      Object.defineProperty(input, 'files', { value: answer });
      input.dispatchEvent(new page.window.Event('change'));
    }
    return { input, inputs, result };
  } finally {
    page.window.HTMLInputElement.prototype.click = click;
  }
}

test('the browser open dialog sets up its picker from the options', () => {
  const filters = [
    { name: 'Markdown', extensions: ['md', 'markdown', 'txt'] },
    { name: 'Image', extensions: ['png', 'jpg'] },
    { name: 'All Files', extensions: ['*'] },
  ];
  const cases = [
    [{ multiple: false, filters }, false, false, '.md,.markdown,.txt,.png,.jpg,.*'],
    [{ multiple: true }, true, false, ''],
    [{}, true, false, ''],
    [{ directory: true, multiple: false }, false, true, ''],
  ];
  for (const [options, multiple, directory, accept] of cases) {
    const { input, inputs } = pickWith(options, 'cancel');
    const name = JSON.stringify(options);
    assert.equal(inputs.length, 1, name);
    assert.equal(input.type, 'file', name);
    assert.equal(input.multiple, multiple, name);
    assert.equal(input.hasAttribute('webkitdirectory'), directory, name);
    assert.equal(input.accept, accept, name);
    assert.equal(input.isConnected, false, name);
  }
});

test('the browser open dialog answers file objects, a list, or null', async () => {
  const a = new page.window.File(['# a'], 'a.md');
  const b = new page.window.File(['# b'], 'b.md');
  const cases = [
    [{ multiple: false }, [a, b], a],
    [{ multiple: false }, [], null],
    [{ multiple: true }, [a, b], [a, b]],
    // Not given: several may be picked, only the first is answered.
    [{}, [a, b], a],
    [{ directory: true, multiple: false }, [a, b], [a, b]],
    [{ directory: true }, [], null],
    [{ multiple: true }, 'cancel', null],
    [{ multiple: false }, 'cancel', null],
  ];
  for (const [options, answer, expected] of cases) {
    const { result } = pickWith(options, answer);
    assert.deepEqual(await result, expected, `${JSON.stringify(options)} ${answer === 'cancel' ? 'cancel' : answer.length}`);
  }
});
