import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';
import { INDEX_HTML } from '../support/shell-page.js';

const { document } = new JSDOM(INDEX_HTML).window;
const ids = [...document.querySelectorAll('[id]')].map((element) => element.id);

// Every id the page's scripts look up.
const SKELETON_IDS = [
  'titlebar', 'titlebar-left', 'app-name', 'tabs', 'new-tab-btn', 'tab-menu-btn', 'titlebar-controls',
  'user-btn', 'win-minimize', 'win-maximize', 'win-close', 'app', 'sidebar', 'toc-toggle-all', 'toc', 'main',
  'topbar', 'st-btn', 'fob', 'fdb', 'save-btn', 'tsb', 'thb', 'export-btn', 'export-dropdown', 'tab-dropdown',
  'tab-dd-list', 'search-bar', 'si', 'scc', 'spv', 'snx', 'scl', 'read', 'welcome', 'wob', 'content',
  'source-view', 'source-code', 'split-container', 'split-editor', 'line-numbers', 'split-textarea',
  'split-divider', 'split-preview', 'split-content', 'wysiwyg-view', 'footer', 'wc', 'footer-encoding',
  'preview-btn', 'src-btn', 'wysiwyg-btn', 'split-btn', 'fver', 'about-modal', 'about-close',
  'about-features-list', 'check-update', 'user-dropdown', 'settings-modal', 'settings-close', 'drop-overlay',
  'toast', 'confirm-overlay', 'confirm-msg-text', 'confirm-cancel', 'confirm-ok', 'hljs-theme',
  'set-auto-save', 'set-save-interval', 'set-open-last', 'set-encoding', 'set-font-family', 'set-font-size',
  'set-code-font', 'set-code-font-size', 'set-line-numbers', 'set-word-wrap', 'set-hljs-theme',
  'set-content-width', 'set-auto-update', 'set-show-toc', 'set-locale', 'check-update-btn',
];

test('every id of the page exists exactly once', () => {
  for (const id of SKELETON_IDS) assert.equal(ids.filter((x) => x === id).length, 1, id);
  const repeated = ids.filter((id, i) => ids.indexOf(id) !== i);
  assert.deepEqual(repeated, []);
});

test('the head: language, theme, title, icon, code theme and the module', () => {
  const root = document.documentElement;
  assert.equal(root.lang, 'zh-CN');
  assert.equal(root.dataset.theme, 'dark');
  assert.equal(document.characterSet, 'UTF-8');
  assert.equal(document.querySelector('meta[name=viewport]').content, 'width=device-width, initial-scale=1.0');
  assert.equal(document.title, 'Quirn Markdown Reader');
  assert.equal(document.querySelector('link[rel=icon]').getAttribute('href'), '/logo.png');
  // From the program's own origin (the theme's name in the address), never from a CDN.
  assert.equal(document.getElementById('hljs-theme').getAttribute('href'), '/lib/hljs/github-dark.min.css');
  const module = document.querySelector('script[type=module]');
  assert.equal(module.getAttribute('src'), './scripts/main.js');
});

test('the fonts come from the program itself, not from a web-font service', () => {
  for (const link of document.querySelectorAll('link')) {
    assert.doesNotMatch(link.getAttribute('href'), /fonts\.(googleapis|gstatic)|fonts\.bunny|fontshare/, link.outerHTML);
  }
  assert.equal(document.querySelectorAll('link[rel=preconnect], link[rel=dns-prefetch]').length, 0);
});

test('the body holds its regions in order; the page\'s one script is its module (the PDF library loads on demand)', () => {
  const children = [...document.body.children].map((el) => el.id || el.tagName.toLowerCase());
  assert.deepEqual(children, ['titlebar', 'app', 'about-modal', 'user-dropdown', 'settings-modal',
    'drop-overlay', 'toast', 'confirm-overlay']);
  assert.deepEqual([...document.querySelectorAll('script')].map((s) => s.getAttribute('type')), ['module']);
});

const sequence = (parent) => [...parent.children].map((el) => el.id || `.${el.className}`);

test('the title bar, toolbar and footer hold their controls in order', () => {
  assert.deepEqual(sequence(document.getElementById('titlebar-left')),
    ['.logo-img', 'app-name', 'tabs', 'new-tab-btn', 'tab-menu-btn']);
  assert.deepEqual(sequence(document.getElementById('titlebar-controls')),
    ['user-btn', 'win-minimize', 'win-maximize', 'win-close']);
  assert.deepEqual(sequence(document.getElementById('topbar')),
    ['st-btn', '.sep', 'fob', 'fdb', 'save-btn', '.bar-div', 'tsb', 'thb', '.bar-div', 'export-btn',
      'export-dropdown']);
  assert.deepEqual(sequence(document.getElementById('footer')),
    ['wc', '.sp', 'footer-encoding', '.footer-sep', '.mode-group', '.footer-sep', 'fver', '.footer-sep', '.']);
  assert.deepEqual(sequence(document.querySelector('.mode-group')),
    ['preview-btn', 'src-btn', 'wysiwyg-btn', 'split-btn']);
  assert.deepEqual([...document.querySelectorAll('.export-dd-item')].map((b) => [b.dataset.format, b.textContent]),
    [['pdf', '导出 PDF'], ['docx', '导出 Word'], ['html', '导出 HTML'], ['md', '导出 Markdown']]);
});

test('the start state of the markup', () => {
  const byId = (id) => document.getElementById(id);
  assert.equal(byId('save-btn').disabled, true);
  assert.ok(byId('preview-btn').classList.contains('on'));
  assert.deepEqual([...byId('sidebar').classList], ['collapsed', 'no-transition']);
  assert.equal(byId('content').style.display, 'none');
  assert.equal(byId('tab-menu-btn').style.display, 'none');
  assert.equal(byId('footer-encoding').textContent, 'UTF-8');
  assert.equal(byId('wc').textContent, '');
  assert.equal(byId('fver').textContent, 'v1.0.4');
  assert.equal(byId('split-content').className, 'prose');
  for (const id of ['about-modal', 'confirm-overlay', 'toast', 'settings-modal', 'user-dropdown']) {
    assert.ok(!byId(id).classList.contains('on'), id);
  }
  assert.equal(byId('about-features-list').querySelectorAll('.feat-tag').length, 11);
});

test('the confirm dialog and the buttons carry their keys and Simplified Chinese texts', () => {
  const keyed = (selector, attribute) => {
    const element = document.querySelector(selector);
    return [element.getAttribute(attribute), attribute === 'data-i18n' ? element.textContent : element.title];
  };
  const cases = [
    ['.confirm-title', 'data-i18n', 'dialog.unsavedChanges', '未保存的更改'],
    ['#confirm-cancel', 'data-i18n', 'dialog.continueEdit', '继续编辑'],
    ['#confirm-ok', 'data-i18n', 'dialog.discard', '丢弃更改'],
    ['#check-update', 'data-i18n', 'about.checkUpdate', '检查更新'],
    ['#new-tab-btn', 'data-i18n-title', 'titlebar.newFile', '新建 (Ctrl+N)'],
    ['#user-btn', 'data-i18n-title', 'user.settings', '用户'],
    ['#win-maximize', 'data-i18n-title', 'titlebar.maximize', '最大化'],
    ['#export-btn', 'data-i18n-title', 'toolbar.export', '导出'],
    ['#wysiwyg-btn', 'data-i18n-title', 'mode.wysiwyg', '富文本 (Ctrl+E)'],
    ['.db-text', 'data-i18n', 'drop.hint', '松开以打开 Markdown 或图片文件'],
  ];
  for (const [selector, attribute, key, text] of cases) {
    assert.deepEqual(keyed(selector, attribute), [key, text], selector);
  }
  for (const button of document.querySelectorAll('button.tb')) {
    assert.match(button.getAttribute('data-i18n-title') || '', /^(toolbar|titlebar|mode|user)\./, button.id);
  }
});
