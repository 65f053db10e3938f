import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage, flushPromises } from '../support/shell-page.js';

// Browser mode: no bridge object, so web links open in a new browser window.
const page = installShellPage({ url: 'http://127.0.0.1:5173/index.html' });
const guards = await import('../../../web/scripts/shell/page-guards.js');
guards.installPageGuards();

const windows = [];
page.window.open = (...args) => { windows.push(args); return null; };
const content = page.byId('content');

test('a web link opens once in a new browser window without a handle back', async () => {
  content.innerHTML = '<a href="https://example.com/docs">docs</a>';
  const event = page.click(content.querySelector('a'));
  await flushPromises();
  assert.equal(event.defaultPrevented, true);
  assert.deepEqual(windows, [['https://example.com/docs', '_blank', 'noopener,noreferrer']]);
});

test('jumps inside the page are left to the browser; other pages of its server are not loaded', () => {
  windows.length = 0;
  // Records the page's verdict, then cancels: jsdom cannot follow links.
  const verdicts = [];
  page.window.addEventListener('click', (event) => {
    verdicts.push(event.defaultPrevented);
    event.preventDefault();
  });
  for (const href of ['/other.html', 'http://127.0.0.1:5173/index.html#top', '#top']) {
    content.innerHTML = `<a href="${href}">x</a>`;
    page.click(content.querySelector('a'));
  }
  assert.deepEqual(verdicts, [true, false, false]);
  assert.deepEqual(windows, []);
});
