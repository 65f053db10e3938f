import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installShellPage } from '../support/shell-page.js';

// The page's own state objects read the stored keys when the scripts are evaluated.
installShellPage({ url: 'http://localhost/', storage: { 'zv-t': 'light', 'zv-split-ratio': '0.3', 'zv-fs': '20' } });
const { appState, viewState, createAppState, readSettingsRecord } =
  await import('../../../web/scripts/shell/state.js');

const storageOf = (values) => (key) => (key in values ? values[key] : null);

test('the page state is read from local storage when the scripts load', () => {
  assert.equal(appState.theme, 'light');
  assert.equal(appState.splitRatio, 0.3);
  assert.equal(appState.settings.fontSize, 20);
});

test('without stored keys the page starts empty, dark, in the preview', () => {
  const state = createAppState(storageOf({}));
  assert.deepEqual(state.files, []);
  assert.deepEqual(Object.keys(state.assets), []);
  assert.equal(state.active, null);
  assert.equal(state.theme, 'dark');
  assert.equal(state.sb, false);
  assert.deepEqual(state.sm, []);
  assert.equal(state.si, -1);
  assert.equal(state.splitRatio, 0.5);
  assert.deepEqual(viewState, {
    viewMode: 'preview', splitSyncing: false, splitDebounce: null, splitDocId: null, splitRenderRun: 0, splitPreviewWritten: 0, toObs: null,
    renderRun: 0, highlightRun: 0, highlightStop: null, formulaWatch: null, pdfExportRunning: false, wysiwygEditor: null, wysiwygDebounce: null,
    wysiwygSession: null, tabContextTarget: null,
  });
});

test('the asset map finds no inherited members', () => {
  assert.equal(createAppState(storageOf({})).assets.constructor, undefined);
});

test('stored theme and split share', () => {
  const cases = [
    [{ 'zv-t': '' }, 'dark', 0.5],
    [{ 'zv-t': 'light' }, 'light', 0.5],
    // Taken unchanged, without checking it names a theme.
    [{ 'zv-t': 'sepia' }, 'sepia', 0.5],
    [{ 'zv-split-ratio': '0' }, 'dark', 0.5],
    [{ 'zv-split-ratio': 'wide' }, 'dark', 0.5],
    [{ 'zv-split-ratio': '0.3' }, 'dark', 0.3],
    // Not clamped at load: only a drag of the divider clamps.
    [{ 'zv-split-ratio': '0.95' }, 'dark', 0.95],
    [{ 'zv-split-ratio': 'Infinity' }, 'dark', 0.5],
  ];
  for (const [stored, theme, ratio] of cases) {
    const state = createAppState(storageOf(stored));
    assert.equal(state.theme, theme, JSON.stringify(stored));
    assert.equal(state.splitRatio, ratio, JSON.stringify(stored));
  }
});

test('the settings record has its defaults with nothing stored', () => {
  assert.deepEqual(readSettingsRecord(storageOf({})), {
    autoSave: true, saveInterval: 3, openLastFile: true, encoding: 'utf-8', fontFamily: 'DM Sans',
    fontSize: 16, codeFont: 'JetBrains Mono', codeFontSize: 14, lineNumbers: true, wordWrap: false,
    hljsTheme: 'github-dark', contentWidth: 740, autoUpdate: true, showToc: true, locale: 'zh-CN',
  });
});

test('the settings record reads each stored text by its rule', () => {
  const cases = [
    ['zv-auto-save', 'false', 'autoSave', false],
    ['zv-auto-save', 'no', 'autoSave', true],
    ['zv-word-wrap', 'true', 'wordWrap', true],
    ['zv-word-wrap', 'TRUE', 'wordWrap', false],
    ['zv-save-interval', '10', 'saveInterval', 10],
    ['zv-save-interval', '  5s', 'saveInterval', 5],
    ['zv-save-interval', '0', 'saveInterval', 3],
    ['zv-fs', 'abc', 'fontSize', 16],
    ['zv-fs', '0', 'fontSize', 16],
    ['zv-fs', '-12', 'fontSize', -12],
    ['zv-content-w', '0', 'contentWidth', 0],
    ['zv-content-w', '900px', 'contentWidth', 900],
    ['zv-content-w', 'full', 'contentWidth', 740],
    ['zv-encoding', '', 'encoding', 'utf-8'],
    ['zv-encoding', 'gbk', 'encoding', 'gbk'],
    ['zv-locale', 'xx-YY', 'locale', 'xx-YY'],
    ['zv-hljs', 'monokai', 'hljsTheme', 'monokai'],
  ];
  for (const [key, stored, field, expected] of cases) {
    assert.equal(readSettingsRecord(storageOf({ [key]: stored }))[field], expected, `${key}=${stored}`);
  }
});
