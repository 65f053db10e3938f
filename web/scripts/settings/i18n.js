// The interface's locale: the message tables, the locale chosen at page load, and the
// one pass that gives every marked element of the markup its text. Texts that scripts
// write later are not translated; a new locale takes effect by reloading the page.
import { readStoredKey, writeStoredKey } from '../shell/state.js';
import zhCN from './locales/zh-CN.js';
import zhTW from './locales/zh-TW.js';
import enUS from './locales/en-US.js';
import jaJP from './locales/ja-JP.js';

const LOCALE_KEY = 'zv-locale';
const DEFAULT_LOCALE = 'zh-CN';

export const defaultMessages = zhCN;
export const localeMessages = {
  'zh-CN': zhCN,
  'zh-TW': zhTW,
  'en-US': enUS,
  'ja-JP': jaJP,
};

// Own properties only, so that names like "constructor" are no locale and no key.
const hasOwn = (record, name) => record !== null && typeof record === 'object' && Object.hasOwn(record, name);

function tableOf(locale) {
  return hasOwn(localeMessages, locale) ? localeMessages[locale] : null;
}

// A stored name without a table is kept as read; its texts come from the default table.
export let currentLocale = readStoredKey(LOCALE_KEY) || DEFAULT_LOCALE;
export let currentMessages = tableOf(currentLocale) || defaultMessages;

export function getByPath(table, key) {
  let value = table;
  for (const part of String(key).split('.')) {
    if (!hasOwn(value, part)) return undefined;
    value = value[part];
  }
  return value;
}

// A text, or the list of about.featureList; a key no table knows shows as itself.
export function translate(key) {
  return getByPath(currentMessages, key) ?? getByPath(defaultMessages, key) ?? key;
}

export function getLocale() {
  return currentLocale;
}

export function setLocale(locale) {
  const table = tableOf(locale);
  if (!table) return false;
  currentLocale = locale;
  currentMessages = table;
  writeStoredKey(LOCALE_KEY, locale);
  document.documentElement.lang = locale;
  return true;
}

function eachMarked(attribute, apply, { skipEmpty }) {
  for (const element of document.querySelectorAll(`[${attribute}]`)) {
    const key = element.getAttribute(attribute);
    if (skipEmpty && !key) continue;
    apply(element, translate(key));
  }
}

function showFeatureTags() {
  const list = document.getElementById('about-features-list');
  const features = translate('about.featureList');
  if (!list || !Array.isArray(features)) return;
  list.replaceChildren(...features.map((feature) => {
    const tag = document.createElement('span');
    tag.className = 'feat-tag';
    tag.textContent = feature;
    return tag;
  }));
}

export function applyI18n() {
  document.documentElement.lang = getLocale();
  // An empty text or title key leaves the built-in text in place.
  eachMarked('data-i18n', (element, text) => { element.textContent = text; }, { skipEmpty: true });
  eachMarked('data-i18n-title', (element, text) => element.setAttribute('title', text), { skipEmpty: true });
  eachMarked('data-i18n-placeholder', (element, text) => element.setAttribute('placeholder', text), { skipEmpty: false });
  eachMarked('data-i18n-html', (element, html) => { element.innerHTML = html; }, { skipEmpty: false });
  showFeatureTags();
}

// A reload by location.reload() fires the page's beforeunload guard, so open edits
// still get the leave-page question before the new locale shows.
export function changeLocale(locale) {
  setLocale(locale);
  globalThis.location.reload();
}
