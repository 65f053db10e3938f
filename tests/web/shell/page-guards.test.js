import { test, beforeEach, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage, createFakeBridge, flushPromises, useFakeTimers } from '../support/shell-page.js';

const fake = createFakeBridge();
const page = installShellPage({ bridge: fake.bridge });
const { appState } = await import('../../../web/scripts/shell/state.js');
const guards = await import('../../../web/scripts/shell/page-guards.js');
guards.installCopyHandler();
guards.installPageGuards();

const content = page.byId('content');
const opened = () => fake.log.filter((entry) => entry[0] === 'shell.open').map((entry) => entry[1]);

// Whatever reaches the window after the document's listeners, with the page's own verdict
// on it; the window then cancels it, as jsdom cannot follow links.
const reachedWindow = [];
page.window.addEventListener('click', (event) => {
  reachedWindow.push({ prevented: event.defaultPrevented });
  event.preventDefault();
});

let timers = null;
beforeEach(() => {
  fake.log.length = 0;
  reachedWindow.length = 0;
  content.innerHTML = '';
});
afterEach(() => {
  timers?.reset();
  timers = null;
});

function linkClick(html, { clickOn = (link) => link } = {}) {
  content.innerHTML = html;
  const link = content.querySelector('a');
  return page.click(clickOn(link));
}

test('a web link opens once in the system browser and the page stays', async () => {
  const cases = [
    ['<a href="https://example.com/x?q=1">x</a>', 'https://example.com/x?q=1'],
    ['<a href="HTTP://EXAMPLE.COM/Path">x</a>', 'http://example.com/Path'],
    // The web view would follow these too: the guard must catch them as well.
    ['<a href="  https://example.com/pad  ">x</a>', 'https://example.com/pad'],
    ['<a href="ht\ttps://example.com/tab">x</a>', 'https://example.com/tab'],
    ['<a href="https:example.com/no-slashes">x</a>', 'https://example.com/no-slashes'],
    ['<a href="https://example.com/inner"><span><b>inner</b></span></a>', 'https://example.com/inner'],
  ];
  for (const [html, url] of cases) {
    fake.log.length = 0;
    reachedWindow.length = 0;
    const event = linkClick(html, { clickOn: (link) => link.querySelector('b') || link });
    await flushPromises();
    assert.deepEqual(opened(), [url], html);
    assert.equal(event.defaultPrevented, true, html);
    assert.equal(reachedWindow.length, 0, `${html}: propagation stopped`);
  }
});

test('a click on the text of a web link is guarded too', async () => {
  content.innerHTML = '<a href="https://example.com/t">text</a>';
  const text = content.querySelector('a').firstChild;
  const event = new page.window.MouseEvent('click', { bubbles: true, cancelable: true });
  text.dispatchEvent(event);
  await flushPromises();
  assert.deepEqual(opened(), ['https://example.com/t']);
  assert.equal(event.defaultPrevented, true);
});

test('a link the shell has already sent to the browser is not opened a second time', async () => {
  // Stands in for the shell's own link opener on the body.
  const shellOpener = (event) => {
    const link = event.target.closest('a');
    if (link && link.target === '_blank') {
      event.preventDefault();
      fake.bridge.shell.open(link.href);
    }
  };
  page.document.body.addEventListener('click', shellOpener);
  try {
    linkClick('<a href="https://example.com/new" target="_blank">new</a>');
    await flushPromises();
    assert.deepEqual(opened(), ['https://example.com/new']);
  } finally {
    page.document.body.removeEventListener('click', shellOpener);
  }
});

test('jumps and mail links keep their default handling; script links and other pages do nothing', async () => {
  const cases = [
    ['<a href="javascript:alert(1)">x</a>', true],
    ['<a href="  JavaScript:void(0)">x</a>', true],
    ['<a href="#section-2">x</a>', false],
    ['<a href="#">x</a>', false],
    // A document's relative link would replace the page and drop every tab.
    ['<a href="other.md">x</a>', true],
    ['<a href="./index.html?x=1#top">x</a>', true],
    ['<a href="mailto:someone@example.com">x</a>', false],
    // The page itself without a fragment would reload it.
    ['<a href="quirn://localhost/index.html">x</a>', true],
    ['<a href="quirn://localhost/index.html#top">x</a>', false],
    ['<a name="anchor">x</a>', false],
    ['<span>not a link</span><a href="https://example.com">x</a>', false],
  ];
  for (const [html, prevented] of cases) {
    fake.log.length = 0;
    reachedWindow.length = 0;
    content.innerHTML = html;
    page.click(content.firstElementChild);
    await flushPromises();
    assert.deepEqual(opened(), [], html);
    assert.deepEqual(reachedWindow, [{ prevented }], html);
  }
});

test('openExternal opens only web addresses and ignores a failing shell', async () => {
  const cases = [
    ['https://example.com', ['https://example.com']],
    ['HTTPS://example.com', ['HTTPS://example.com']],
    ['ftp://example.com', []],
    ['mailto:a@example.com', []],
    ['javascript:alert(1)', []],
    ['example.com', []],
  ];
  for (const [url, expected] of cases) {
    fake.log.length = 0;
    guards.openExternal(url);
    await flushPromises();
    assert.deepEqual(opened(), expected, url);
  }
  const open = fake.bridge.shell.open;
  fake.bridge.shell.open = async () => { throw 'no handler'; };
  try {
    guards.openExternal('https://example.com/fails');
    await flushPromises();
  } finally {
    fake.bridge.shell.open = open;
  }
});

test('no element shows the web view\'s context menu', () => {
  for (const target of [page.document.body, page.byId('source-code'), page.byId('tabs'), page.byId('welcome')]) {
    const event = new page.window.MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    target.dispatchEvent(event);
    assert.equal(event.defaultPrevented, true, target.id || target.tagName);
  }
});

test('leaving the page is held back only while a document is unsaved', () => {
  const cases = [
    [[], false],
    [[{ id: 1, name: 'a.md', text: '', dirty: false }, { id: 2, name: 'b.md', text: '' }], false],
    [[{ id: 1, name: 'a.md', text: '' }, { id: 2, name: 'b.md', text: '', dirty: true }], true],
  ];
  for (const [files, held] of cases) {
    appState.files.splice(0, Infinity, ...files);
    const event = new page.window.Event('beforeunload', { cancelable: true });
    page.window.dispatchEvent(event);
    assert.equal(event.defaultPrevented, held, JSON.stringify(files));
  }
  appState.files.length = 0;
});

function codeBlock(code = 'let x = 1;\nconsole.log(x);\n') {
  content.innerHTML = '<article class="prose"><pre><div class="code-hdr"><span>js</span>' +
    '<button><svg><path d="M0 0"/></svg>Copy</button></div><code class="hljs"></code></pre></article>';
  content.querySelector('code').textContent = code;
  return content.querySelector('.code-hdr button');
}

test('the Copy button of a code block copies its code and says so for 1.5 s', async () => {
  timers = useFakeTimers();
  page.clipboard.written.length = 0;
  const button = codeBlock();
  page.click(button.querySelector('path'));
  await flushPromises();
  assert.deepEqual(page.clipboard.written, ['let x = 1;\nconsole.log(x);\n']);
  assert.equal(button.textContent, 'Copied!');
  timers.tick(1000);
  page.click(button);
  await flushPromises();
  timers.tick(500);
  // Each copy starts its own timer; the first one is not cancelled.
  assert.equal(button.textContent, 'Copy');
  assert.equal(page.clipboard.written.length, 2);
});

test('a refused copy leaves the button unchanged; other buttons copy nothing', async () => {
  page.clipboard.written.length = 0;
  page.clipboard.refuse = true;
  try {
    const button = codeBlock();
    page.click(button);
    await flushPromises();
    assert.equal(button.textContent, 'Copy');
  } finally {
    page.clipboard.refuse = false;
  }
  content.innerHTML = '<pre><div class="code-hdr"><button>Copy</button></div></pre>';
  page.click(content.querySelector('button'));
  content.innerHTML = '<div class="code-hdr"><button>Copy</button></div><pre><code>x</code></pre>';
  page.click(content.querySelector('button'));
  page.click('wob');
  await flushPromises();
  assert.deepEqual(page.clipboard.written, []);
});
