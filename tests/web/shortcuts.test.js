import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installPage } from './support/page-env.js';

const page = installPage();
const { viewState } = await import('../../web/scripts/shell/state.js');
const { createGlobalKeydownHandler } = await import('../../web/scripts/shell/shortcuts.js');

const ACTIONS = ['newDocument', 'openFiles', 'toggleSearch', 'toggleSidebar', 'switchToPreview',
  'toggleSourceMode', 'toggleWysiwygMode', 'toggleSplitMode', 'saveActiveFile', 'closeAbout'];

function press(init, { mode = 'preview', searchBar = false, about = false } = {}) {
  viewState.viewMode = mode;
  page.byId('search-bar').classList.toggle('on', searchBar);
  page.byId('about-modal').classList.toggle('on', about);
  const called = [];
  const actions = Object.fromEntries(ACTIONS.map((name) => [name, () => called.push(name)]));
  const event = new page.window.KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  let stopped = false;
  event.stopPropagation = () => { stopped = true; };
  createGlobalKeydownHandler(actions)(event);
  return { called, cancelled: event.defaultPrevented, stopped };
}

// Each row: the key press, the page's state, the action run, whether the default action is
// cancelled and whether propagation is stopped.
const ROWS = [
  { keys: { key: 'n', ctrlKey: true }, run: ['newDocument'], cancelled: true, stopped: true },
  { keys: { key: 'n', metaKey: true }, run: ['newDocument'], cancelled: true, stopped: true },
  { keys: { key: 'o', ctrlKey: true }, run: ['openFiles'], cancelled: true },
  { keys: { key: 'f', ctrlKey: true }, run: ['toggleSearch'], cancelled: true },
  { keys: { key: 'b', metaKey: true }, run: ['toggleSidebar'], cancelled: true },
  { keys: { key: 'r', ctrlKey: true }, state: { mode: 'source' }, run: ['switchToPreview'], cancelled: true },
  { keys: { key: 'r', ctrlKey: true }, run: [], cancelled: true, note: 'in the preview: no reload, nothing else' },
  { keys: { key: 'u', ctrlKey: true }, run: ['toggleSourceMode'], cancelled: true },
  { keys: { key: 'e', ctrlKey: true }, run: ['toggleWysiwygMode'], cancelled: true },
  { keys: { key: '\\', ctrlKey: true }, run: ['toggleSplitMode'], cancelled: true },
  { keys: { key: 's', ctrlKey: true }, run: ['saveActiveFile'], cancelled: true },
  { keys: { key: 's', ctrlKey: true, altKey: true }, run: ['saveActiveFile'], cancelled: true, note: 'Alt is not examined' },
  { keys: { key: 'S', ctrlKey: true, shiftKey: true }, run: [], cancelled: false, note: 'upper case does not fire' },
  { keys: { key: 'O', ctrlKey: true }, run: [], cancelled: false, note: 'Caps Lock' },
  { keys: { key: 's' }, run: [], cancelled: false, note: 'no modifier' },
  { keys: { key: 's', altKey: true }, run: [], cancelled: false, note: 'Alt alone' },
  { keys: { key: 'p', ctrlKey: true }, run: [], cancelled: false, note: 'not a shortcut' },
  { keys: { key: 'Escape' }, state: { searchBar: true, about: true, mode: 'source' }, run: ['toggleSearch'] },
  { keys: { key: 'Escape', ctrlKey: true }, state: { searchBar: true }, run: ['toggleSearch'], note: 'any modifiers' },
  { keys: { key: 'Escape' }, state: { about: true, mode: 'source' }, run: ['closeAbout'] },
  { keys: { key: 'Escape' }, state: { mode: 'source' }, run: ['switchToPreview'] },
  { keys: { key: 'Escape', shiftKey: true }, state: { mode: 'split' }, run: ['switchToPreview'] },
  { keys: { key: 'Escape' }, run: [], note: 'preview with nothing open' },
];

test('global shortcuts', async (t) => {
  for (const row of ROWS) {
    const label = `${JSON.stringify(row.keys)} ${JSON.stringify(row.state || {})}${row.note ? ` (${row.note})` : ''}`;
    await t.test(label, () => {
      const outcome = press(row.keys, row.state);
      assert.deepEqual(outcome, { called: row.run, cancelled: Boolean(row.cancelled), stopped: Boolean(row.stopped) });
    });
  }
});

test('an action not built yet leaves only the default cancelled', () => {
  const event = new page.window.KeyboardEvent('keydown', { key: 'e', ctrlKey: true, cancelable: true });
  createGlobalKeydownHandler({})(event);
  assert.ok(event.defaultPrevented);
});

test('the handler acts on keys typed in a text area and already handled by earlier listeners', async () => {
  const { runStartupSequence } = await import('../../web/scripts/startup.js');
  runStartupSequence();
  viewState.viewMode = 'preview';
  page.byId('search-bar').classList.remove('on');
  const area = page.byId('source-code');
  area.addEventListener('keydown', (event) => event.preventDefault(), { once: true });
  area.dispatchEvent(new page.window.KeyboardEvent('keydown', { key: 'f', ctrlKey: true, bubbles: true, cancelable: true }));
  assert.ok(page.byId('search-bar').classList.contains('on'));
  page.key({ key: 'Escape' });
  assert.ok(!page.byId('search-bar').classList.contains('on'));
});
