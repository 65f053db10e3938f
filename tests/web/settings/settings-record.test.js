import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readSettingsRecord } from '../../../web/scripts/shell/state.js';

const storageOf = (values) => (key) => (key in values ? values[key] : null);

const DEFAULTS = {
  autoSave: true, saveInterval: 3, openLastFile: true, encoding: 'utf-8', fontFamily: 'DM Sans',
  fontSize: 16, codeFont: 'JetBrains Mono', codeFontSize: 14, lineNumbers: true, wordWrap: false,
  hljsTheme: 'github-dark', contentWidth: 740, autoUpdate: true, showToc: true, locale: 'zh-CN',
};

// Stored texts -> the fields that differ from the defaults.
const CASES = [
  ['nothing stored', {}, {}],
  ['every switch turned over', {
    'zv-auto-save': 'false', 'zv-open-last': 'false', 'zv-line-nums': 'false', 'zv-word-wrap': 'true',
    'zv-auto-update': 'false', 'zv-show-toc': 'false',
  }, { autoSave: false, openLastFile: false, lineNumbers: false, wordWrap: true, autoUpdate: false, showToc: false }],
  // Only the exact texts the dialog writes turn a switch away from its default.
  ['switch texts that are not exactly true or false', {
    'zv-auto-save': 'False', 'zv-open-last': '0', 'zv-line-nums': '', 'zv-word-wrap': 'yes',
    'zv-auto-update': ' false', 'zv-show-toc': 'off',
  }, {}],
  ['every choice as the dialog writes it', {
    'zv-save-interval': '10', 'zv-encoding': 'gbk', 'zv-font': 'Times New Roman', 'zv-fs': '24',
    'zv-code-font': 'Fira Code', 'zv-code-fs': '20', 'zv-hljs': 'nord', 'zv-content-w': '900', 'zv-locale': 'en-US',
  }, {
    saveInterval: 10, encoding: 'gbk', fontFamily: 'Times New Roman', fontSize: 24, codeFont: 'Fira Code',
    codeFontSize: 20, hljsTheme: 'nord', contentWidth: 900, locale: 'en-US',
  }],
  ['empty texts give the defaults', {
    'zv-save-interval': '', 'zv-encoding': '', 'zv-font': '', 'zv-fs': '', 'zv-code-font': '',
    'zv-code-fs': '', 'zv-hljs': '', 'zv-content-w': '', 'zv-locale': '',
  }, {}],
  ['numbers without digits give the defaults', {
    'zv-save-interval': 'soon', 'zv-fs': 'abc', 'zv-code-fs': 'px14', 'zv-content-w': 'abc',
  }, {}],
  ['a zero gives the default, except for the full content width', {
    'zv-save-interval': '0', 'zv-fs': '0', 'zv-code-fs': '00', 'zv-content-w': '0',
  }, { contentWidth: 0 }],
  ['the leading integer counts: blanks and a sign before, anything after', {
    'zv-save-interval': '  5 s', 'zv-fs': '+18px', 'zv-code-fs': '13.9', 'zv-content-w': ' 640wide',
  }, { saveInterval: 5, fontSize: 18, codeFontSize: 13, contentWidth: 640 }],
  // Texts the program never wrote are taken as they are; the dialog then shows no option.
  ['unknown choices kept', { 'zv-hljs': 'solarized', 'zv-font': 'Comic', 'zv-locale': 'xx-YY' },
    { hljsTheme: 'solarized', fontFamily: 'Comic', locale: 'xx-YY' }],
];

test('the settings record read from stored texts', () => {
  for (const [name, stored, changed] of CASES) {
    assert.deepEqual(readSettingsRecord(storageOf(stored)), { ...DEFAULTS, ...changed }, name);
  }
});

test('the record keeps its fields in their declared order', () => {
  assert.deepEqual(Object.keys(readSettingsRecord(storageOf({}))), Object.keys(DEFAULTS));
});
