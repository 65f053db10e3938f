// The interface locale: the four message tables, the marking attributes applied to the
// real page, the stored locale read at load (with its fallback) and the locale change.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';
import { installShellPage, INDEX_HTML } from './support/shell-page.js';

const PAGE_URL = 'http://localhost/index.html';
const MODULE = '../../web/scripts/settings/i18n.js';
let loads = 0;

// The locale module as a fresh page load evaluates it, with `zv-locale` as given.
async function loadPage(stored) {
  const storage = stored === undefined ? {} : { 'zv-locale': stored };
  const page = installShellPage({ url: PAGE_URL, storage });
  loads += 1;
  const i18n = await import(`${MODULE}?load=${loads}`);
  return { page, i18n };
}

// Every key as its dotted path, in table order, with its value.
function entries(table) {
  return Object.entries(table).flatMap(([group, keys]) =>
    Object.entries(keys).map(([key, value]) => [`${group}.${key}`, value]));
}

const { localeMessages, defaultMessages } = await import(MODULE);
const LOCALES = ['zh-CN', 'zh-TW', 'en-US', 'ja-JP'];

test('the four tables share the same 144 keys in the same order and have no empty text', () => {
  assert.deepEqual(Object.keys(localeMessages), LOCALES);
  assert.equal(localeMessages['zh-CN'], defaultMessages);
  const reference = entries(defaultMessages).map(([key]) => key);
  assert.equal(reference.length, 144);
  for (const locale of LOCALES) {
    const table = entries(localeMessages[locale]);
    assert.deepEqual(table.map(([key]) => key), reference, locale);
    for (const [key, value] of table) {
      const texts = key === 'about.featureList' ? value : [value];
      if (key === 'about.featureList') assert.equal(value.length, 11, `${locale} ${key}`);
      for (const text of texts) {
        assert.equal(typeof text, 'string', `${locale} ${key}`);
        assert.notEqual(text.trim(), '', `${locale} ${key}`);
      }
    }
  }
});

test('the fixed rows read exactly as agreed in every locale', () => {
  // Columns: zh-CN, zh-TW, en-US, ja-JP.
  const rows = {
    'app.name': ['Quirn Markdown Reader', 'Quirn Markdown Reader', 'Quirn Markdown Reader', 'Quirn Markdown Reader'],
    'titlebar.newFile': ['新建', '新增', 'New', '新規'],
    'toolbar.exportPdf': ['导出 PDF', '匯出 PDF', 'Export PDF', 'PDF エクスポート'],
    'mode.wysiwyg': ['富文本', '所見即所得', 'WYSIWYG', 'WYSIWYG'],
    'sidebar.toc': ['目录', '目錄', 'Table of Contents', '目次'],
    'welcome.features': [
      '支持数学公式 · 表格 · 代码高亮 · GFM · 图片显示 · 文件夹',
      '支援數學公式 · 表格 · 程式碼高亮 · GFM · 圖片顯示 · 資料夾',
      'Math · Tables · Code Highlighting · GFM · Images · Folders',
      '数式 · テーブル · コードハイライト · GFM · 画像 · フォルダ',
    ],
    'welcome.editorPlaceholder': ['在此编辑 Markdown 源码...', '在此編輯 Markdown 原始碼...', 'Edit Markdown source here...', 'Markdown ソースを編集...'],
    'search.placeholder': ['搜索文档…', '搜尋文件…', 'Search document...', 'ドキュメントを検索...'],
    'user.settings': ['设置', '設定', 'Settings', '設定'],
    'settings.general': ['通用设置', '通用設定', 'General', '一般設定'],
    'settings.appearance': ['样式外观', '樣式外觀', 'Appearance', '外観'],
    'settings.fullWidth': ['全宽', '全寬', 'Full Width', 'フル幅'],
    'settings.checkUpdate': ['检查更新', '檢查更新', 'Check for Updates', 'アップデートを確認'],
    'settings.aboutDesc1': [
      'Quirn Markdown Reader 是一款轻量、快速的 Markdown 阅读器。',
      'Quirn Markdown Reader 是一款輕量、快速的 Markdown 閱讀器。',
      'Quirn Markdown Reader is a lightweight, fast Markdown reader.',
      'Quirn Markdown Reader は軽量で高速な Markdown リーダーです。',
    ],
    'dialog.discard': ['丢弃更改', '丟棄變更', 'Discard Changes', '変更を破棄'],
    'drop.hint': ['松开以打开 Markdown 或图片文件', '放開以開啟 Markdown 或圖片檔案', 'Drop to open Markdown or image file', 'ドロップして Markdown または画像ファイルを開く'],
    'unit.seconds': ['秒', '秒', 's', '秒'],
    'about.featureList': [
      ['GFM', '数学公式', '代码高亮', '表格', '目录导航', '全文搜索', '深色/浅色主题', '多文件管理', '文件夹加载', '代码内搜索', '分栏视图'],
      ['GFM', '數學公式', '程式碼高亮', '表格', '目錄導航', '全文搜尋', '深色/淺色主題', '多檔案管理', '資料夾載入', '程式碼內搜尋', '分欄視圖'],
      ['GFM', 'Math', 'Code Highlighting', 'Tables', 'TOC Navigation', 'Full Text Search', 'Dark/Light Theme', 'Multi-file Management', 'Folder Loading', 'In-code Search', 'Split View'],
      ['GFM', '数式', 'コードハイライト', 'テーブル', '目次ナビゲーション', '全文検索', 'ダーク/ライトテーマ', 'マルチファイル管理', 'フォルダロード', 'コード内検索', '分割ビュー'],
    ],
  };
  for (const [key, texts] of Object.entries(rows)) {
    const [group, name] = key.split('.');
    assert.deepEqual(LOCALES.map((locale) => localeMessages[locale][group][name]), texts, key);
  }
  for (const locale of LOCALES) {
    const table = localeMessages[locale];
    assert.equal(table.welcome.slogan, table.app.slogan, locale);
    assert.equal(table.about.slogan, table.app.slogan, locale);
  }
});

// The markup as written: every key it names exists, and its built-in text is the zh-CN
// text, but for the shortcut in brackets of some tooltips and the user button's "用户".
test('every key the markup names is in the tables, with the markup\'s own text in zh-CN', () => {
  const { document } = new JSDOM(INDEX_HTML).window;
  const builtIn = {
    'data-i18n': (element) => element.textContent,
    'data-i18n-title': (element) => element.title.replace(/ \(Ctrl\+.\)$/, ''),
    'data-i18n-placeholder': (element) => element.placeholder,
    'data-i18n-html': (element) => element.innerHTML,
  };
  let checked = 0;
  for (const [attribute, textOf] of Object.entries(builtIn)) {
    for (const element of document.querySelectorAll(`[${attribute}]`)) {
      const key = element.getAttribute(attribute);
      const [group, name, ...rest] = key.split('.');
      assert.equal(rest.length, 0, key);
      for (const locale of LOCALES) {
        assert.equal(typeof localeMessages[locale][group]?.[name], 'string', `${locale} ${key}`);
      }
      if (element.id === 'user-btn') continue;
      assert.equal(textOf(element), defaultMessages[group][name], `${attribute}="${key}"`);
      checked += 1;
    }
  }
  assert.ok(checked > 100);
});

test('the marking attributes each set their one thing', async () => {
  const { page, i18n } = await loadPage('en-US');
  const probe = page.document.createElement('div');
  probe.innerHTML = `
    <p id="text" data-i18n="sidebar.toc" title="kept"><b>old</b> text</p>
    <button id="tip" data-i18n-title="titlebar.close">✕</button>
    <input id="hint" data-i18n-placeholder="search.placeholder" placeholder="old">
    <div id="rich" data-i18n-html="probe.rich">old</div>
    <p id="empty-text" data-i18n="">built-in</p>
    <button id="empty-tip" data-i18n-title="" title="built-in">x</button>
    <p id="fallback" data-i18n="probe.onlyDefault">old</p>
    <p id="unknown" data-i18n="probe.nowhere">old</p>`;
  page.document.body.append(probe);
  localeMessages['en-US'].probe = { rich: '<em>rich</em> &amp; more' };
  defaultMessages.probe = { onlyDefault: '仅默认' };
  try {
    i18n.applyI18n();
  } finally {
    delete localeMessages['en-US'].probe;
    delete defaultMessages.probe;
  }
  const byId = (id) => page.byId(id);
  const rows = [
    ['text', 'outerHTML', '<p id="text" data-i18n="sidebar.toc" title="kept">Table of Contents</p>'],
    ['tip', 'outerHTML', '<button id="tip" data-i18n-title="titlebar.close" title="Close">✕</button>'],
    ['hint', 'placeholder', 'Search document...'],
    ['hint', 'value', ''],
    ['rich', 'innerHTML', '<em>rich</em> &amp; more'],
    ['empty-text', 'textContent', 'built-in'],
    ['empty-tip', 'title', 'built-in'],
    ['fallback', 'textContent', '仅默认'],
    ['unknown', 'textContent', 'probe.nowhere'],
  ];
  for (const [id, property, expected] of rows) {
    assert.equal(byId(id)[property], expected, `${id} ${property}`);
  }
  assert.equal(page.document.documentElement.lang, 'en-US');
});

test('the page in each locale', async (t) => {
  const rows = [
    {
      stored: undefined,
      lang: 'zh-CN',
      titles: { 'new-tab-btn': '新建', 'user-btn': '设置', 'wysiwyg-btn': '富文本', 'st-btn': '侧边栏' },
      texts: { '[data-i18n="welcome.features"]': '支持数学公式 · 表格 · 代码高亮 · GFM · 图片显示 · 文件夹' },
      features: defaultMessages.about.featureList,
    },
    {
      stored: 'en-US',
      lang: 'en-US',
      titles: { 'new-tab-btn': 'New', 'user-btn': 'Settings', 'win-close': 'Close', 'scl': 'Close' },
      texts: {
        '[data-i18n="welcome.features"]': 'Math · Tables · Code Highlighting · GFM · Images · Folders',
        '.confirm-title': 'Unsaved Changes',
        '#confirm-ok': 'Discard Changes',
        '[data-i18n="sidebar.toc"]': 'Table of Contents',
      },
      placeholders: { si: 'Search document...', 'source-code': 'Edit Markdown source here...', 'split-textarea': 'Edit Markdown source here...' },
      features: localeMessages['en-US'].about.featureList,
    },
    { stored: 'zh-TW', lang: 'zh-TW', titles: { 'wysiwyg-btn': '所見即所得' }, features: localeMessages['zh-TW'].about.featureList },
    {
      stored: 'ja-JP',
      lang: 'ja-JP',
      titles: { 'new-tab-btn': '新規' },
      texts: { '.db-text': 'ドロップして Markdown または画像ファイルを開く' },
      features: localeMessages['ja-JP'].about.featureList,
    },
    // A stored name without a table stays the locale's name; its texts are zh-CN.
    { stored: 'fr-FR', lang: 'fr-FR', titles: { 'new-tab-btn': '新建' }, features: defaultMessages.about.featureList },
    { stored: 'constructor', lang: 'constructor', titles: { 'user-btn': '设置' }, features: defaultMessages.about.featureList },
    { stored: '', lang: 'zh-CN', titles: { 'new-tab-btn': '新建' }, features: defaultMessages.about.featureList },
  ];
  for (const row of rows) {
    await t.test(`zv-locale ${JSON.stringify(row.stored)}`, async () => {
      const { page, i18n } = await loadPage(row.stored);
      i18n.applyI18n();
      assert.equal(page.document.documentElement.lang, row.lang);
      assert.equal(i18n.currentLocale, row.lang);
      assert.equal(i18n.getLocale(), row.lang);
      for (const [id, title] of Object.entries(row.titles)) assert.equal(page.byId(id).title, title, id);
      for (const [selector, text] of Object.entries(row.texts || {})) {
        assert.equal(page.document.querySelector(selector).textContent, text, selector);
      }
      for (const [id, text] of Object.entries(row.placeholders || {})) assert.equal(page.byId(id).placeholder, text, id);
      // One tag per feature, nothing between them.
      const list = page.byId('about-features-list');
      assert.deepEqual([...list.childNodes].map((node) => `${node.nodeName}.${node.className}`), row.features.map(() => 'SPAN.feat-tag'));
      assert.deepEqual([...list.children].map((tag) => tag.textContent), row.features);
    });
  }
});

test('a storage that refuses to be read gives zh-CN', async () => {
  installShellPage({ url: PAGE_URL });
  globalThis.localStorage = { getItem() { throw new Error('denied'); }, setItem() { throw new Error('denied'); } };
  loads += 1;
  const i18n = await import(`${MODULE}?load=${loads}`);
  assert.equal(i18n.currentLocale, 'zh-CN');
  assert.equal(i18n.currentMessages, i18n.defaultMessages);
  assert.equal(i18n.translate('titlebar.newFile'), '新建');
  // The choice still holds for this page when it cannot be stored.
  assert.equal(i18n.setLocale('en-US'), true);
  assert.equal(i18n.translate('titlebar.newFile'), 'New');
});

test('translate and getByPath walk the table one dotted step at a time', async () => {
  const { i18n } = await loadPage('ja-JP');
  const rows = [
    ['mode.source', 'ソース'],
    ['about.featureList', localeMessages['ja-JP'].about.featureList],
    ['about.featureList.1', '数式'],
    ['mode', localeMessages['ja-JP'].mode],
    ['mode.source.extra', 'mode.source.extra'],
    ['mode.toString', 'mode.toString'],
    ['', ''],
  ];
  for (const [key, expected] of rows) assert.deepEqual(i18n.translate(key), expected, key);
  assert.equal(i18n.getByPath(localeMessages['en-US'], 'nothing.here'), undefined);
});

// location.reload() is what the page's beforeunload guard sees; the fake one behaves
// like the web view and asks that guard first.
function fakeLocation(window) {
  const reloads = [];
  return {
    reloads,
    reload() {
      const leaving = new window.Event('beforeunload', { cancelable: true });
      window.dispatchEvent(leaving);
      reloads.push({ asked: leaving.defaultPrevented, stored: window.localStorage.getItem('zv-locale') });
    },
  };
}

test('changeLocale stores a known locale and reloads; an unknown one only reloads', async (t) => {
  const rows = [
    { locale: 'ja-JP', stored: 'ja-JP', current: 'ja-JP', answer: true },
    { locale: 'zh-TW', stored: 'zh-TW', current: 'zh-TW', answer: true },
    { locale: 'de-DE', stored: 'en-US', current: 'en-US', answer: false },
    { locale: 'toString', stored: 'en-US', current: 'en-US', answer: false },
  ];
  for (const row of rows) {
    await t.test(row.locale, async () => {
      const { page, i18n } = await loadPage('en-US');
      const location = fakeLocation(page.window);
      globalThis.location = location;
      try {
        i18n.changeLocale(row.locale);
      } finally {
        delete globalThis.location;
      }
      assert.deepEqual(location.reloads, [{ asked: false, stored: row.stored }]);
      assert.equal(i18n.currentLocale, row.current);
      assert.equal(page.document.documentElement.lang, row.answer ? row.locale : 'zh-CN');
      assert.equal(i18n.setLocale(row.locale), row.answer);
    });
  }
});

test('with unsaved work the reload for a new locale is held by the leave-page question', async () => {
  const { page, i18n } = await loadPage();
  const { appState } = await import('../../web/scripts/shell/state.js');
  const { installLeavePageGuard } = await import('../../web/scripts/shell/page-guards.js');
  installLeavePageGuard();
  const location = fakeLocation(page.window);
  globalThis.location = location;
  const saved = appState.files.splice(0);
  try {
    appState.files.push({ name: 'a.md', dirty: true });
    i18n.changeLocale('en-US');
    appState.files[0].dirty = false;
    i18n.changeLocale('ja-JP');
  } finally {
    appState.files.splice(0, appState.files.length, ...saved);
    delete globalThis.location;
  }
  assert.deepEqual(location.reloads, [{ asked: true, stored: 'en-US' }, { asked: false, stored: 'ja-JP' }]);
});
