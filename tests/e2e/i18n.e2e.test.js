// The interface locale in the real window: zh-CN with nothing stored, and the texts of
// another locale after `zv-locale` names it and the page reloads.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import webdriver from 'selenium-webdriver';
import { startApp, waitFor } from './lib/harness.js';

const { By } = webdriver;

// What a user reads of the marked texts, and the lang the page declares.
function readTexts() {
  const byId = (id) => document.getElementById(id);
  return {
    lang: document.documentElement.lang,
    newTab: byId('new-tab-btn').title,
    userButton: byId('user-btn').title,
    wysiwyg: byId('wysiwyg-btn').title,
    outline: document.querySelector('[data-i18n="sidebar.toc"]').textContent,
    features: document.querySelector('[data-i18n="welcome.features"]').textContent,
    openButton: byId('wob').textContent,
    searchPlaceholder: byId('si').placeholder,
    dropHint: document.querySelector('.db-text').textContent,
    discard: byId('confirm-ok').textContent,
    featureTags: [...byId('about-features-list').children].map((tag) => tag.textContent),
    // Without a key: stays as built in.
    appVersion: byId('fver').textContent,
  };
}

async function reloadWithLocale(app, locale) {
  await app.exec((value) => {
    localStorage.setItem('zv-locale', value);
    setTimeout(() => window.location.reload(), 0);
  }, locale);
  await waitFor(app, (value) => document.readyState === 'complete' && document.documentElement.lang === value
    && document.getElementById('new-tab-btn').getAttribute('title').indexOf('(') < 0, { args: [locale] });
}

describe('the interface in four locales', () => {
  let app;
  let version;
  before(async () => { app = await startApp(); });
  after(async () => { await app.quit(); });

  test('with nothing stored the page is Simplified Chinese, tooltips without their shortcuts', async () => {
    assert.equal(await app.exec(() => localStorage.getItem('zv-locale')), null);
    const texts = await app.exec(readTexts);
    version = texts.appVersion;
    assert.deepEqual(texts, {
      lang: 'zh-CN',
      newTab: '新建',
      userButton: '设置',
      wysiwyg: '富文本',
      outline: '目录',
      features: '支持数学公式 · 表格 · 代码高亮 · GFM · 图片显示 · 文件夹',
      openButton: '打开文件',
      searchPlaceholder: '搜索文档…',
      dropHint: '松开以打开 Markdown 或图片文件',
      discard: '丢弃更改',
      featureTags: ['GFM', '数学公式', '代码高亮', '表格', '目录导航', '全文搜索', '深色/浅色主题', '多文件管理', '文件夹加载', '代码内搜索', '分栏视图'],
      appVersion: version,
    });
  });

  test('en-US stored: English after the reload', async () => {
    await reloadWithLocale(app, 'en-US');
    assert.deepEqual(await app.exec(readTexts), {
      lang: 'en-US',
      newTab: 'New',
      userButton: 'Settings',
      wysiwyg: 'WYSIWYG',
      outline: 'Table of Contents',
      features: 'Math · Tables · Code Highlighting · GFM · Images · Folders',
      openButton: 'Open File',
      searchPlaceholder: 'Search document...',
      dropHint: 'Drop to open Markdown or image file',
      discard: 'Discard Changes',
      featureTags: ['GFM', 'Math', 'Code Highlighting', 'Tables', 'TOC Navigation', 'Full Text Search', 'Dark/Light Theme', 'Multi-file Management', 'Folder Loading', 'In-code Search', 'Split View'],
      appVersion: version,
    });
    await app.screenshot('i18n-en-US-welcome');
  });

  test('ja-JP stored: Japanese after the reload; what scripts write stays Simplified Chinese', async () => {
    await reloadWithLocale(app, 'ja-JP');
    const texts = await app.exec(readTexts);
    assert.deepEqual(
      { lang: texts.lang, newTab: texts.newTab, outline: texts.outline, features: texts.features, searchPlaceholder: texts.searchPlaceholder, discard: texts.discard },
      {
        lang: 'ja-JP',
        newTab: '新規',
        outline: '目次',
        features: '数式 · テーブル · コードハイライト · GFM · 画像 · フォルダ',
        searchPlaceholder: 'ドキュメントを検索...',
        discard: '変更を破棄',
      },
    );
    assert.equal(texts.featureTags[10], '分割ビュー');
    await app.driver.findElement(By.id('new-tab-btn')).click();
    assert.equal(await waitFor(app, () => document.getElementById('toast').classList.contains('on')
      && document.getElementById('toast').textContent), '已创建新文档');
  });

  test('a stored locale without a table shows zh-CN; the reload passed the leave-page guard', async () => {
    // The new document above is unsaved. Under automation the web view answers its
    // leave-page question itself, so a later listener notes what the guard decided.
    await app.exec(() => {
      window.addEventListener('beforeunload', (event) => {
        localStorage.setItem('test-leave-held', String(event.defaultPrevented));
      });
    });
    await reloadWithLocale(app, 'xx-YY');
    assert.equal(await app.exec(() => localStorage.getItem('test-leave-held')), 'true');
    const texts = await app.exec(readTexts);
    assert.deepEqual({ newTab: texts.newTab, features: texts.features, discard: texts.discard, tags: texts.featureTags.length },
      { newTab: '新建', features: '支持数学公式 · 表格 · 代码高亮 · GFM · 图片显示 · 文件夹', discard: '丢弃更改', tags: 11 });
  });
});
