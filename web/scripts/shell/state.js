// The page's whole state: what the user has open and chosen (appState) and what the
// view is doing right now (viewState). Every module reads and writes these objects
// directly; both are made once, when the scripts are first evaluated.

// A storage that refuses access (private mode, blocked cookies) reads as empty.
export function readStoredKey(key) {
  try {
    return globalThis.localStorage ? globalThis.localStorage.getItem(key) : null;
  } catch {
    return null;
  }
}

// A storage that refuses writes (full, blocked) keeps the change for this page only.
export function writeStoredKey(key, value) {
  try {
    globalThis.localStorage?.setItem(key, value);
  } catch {
    /* nothing to do: the setting still holds until the page reloads */
  }
}

function textOr(stored, fallback) {
  return stored === null || stored === undefined || stored === '' ? fallback : stored;
}

// Leading decimal integer, as parseInt reads it; 0 counts as missing unless allowed.
function integerOr(stored, fallback, zeroAllowed = false) {
  const n = Number.parseInt(stored ?? '', 10);
  if (Number.isNaN(n) || (n === 0 && !zeroAllowed)) return fallback;
  return n;
}

const onUnlessFalse = (stored) => stored !== 'false';
const onOnlyIfTrue = (stored) => stored === 'true';

export function readSettingsRecord(read = readStoredKey) {
  return {
    autoSave: onUnlessFalse(read('zv-auto-save')),
    saveInterval: integerOr(read('zv-save-interval'), 3),
    openLastFile: onUnlessFalse(read('zv-open-last')),
    encoding: textOr(read('zv-encoding'), 'utf-8'),
    fontFamily: textOr(read('zv-font'), 'DM Sans'),
    fontSize: integerOr(read('zv-fs'), 16),
    codeFont: textOr(read('zv-code-font'), 'JetBrains Mono'),
    codeFontSize: integerOr(read('zv-code-fs'), 14),
    lineNumbers: onUnlessFalse(read('zv-line-nums')),
    wordWrap: onOnlyIfTrue(read('zv-word-wrap')),
    hljsTheme: textOr(read('zv-hljs'), 'github-dark'),
    contentWidth: integerOr(read('zv-content-w'), 740, true),
    autoUpdate: onUnlessFalse(read('zv-auto-update')),
    showToc: onUnlessFalse(read('zv-show-toc')),
    locale: textOr(read('zv-locale'), 'zh-CN'),
  };
}

// Not clamped here: the divider clamps while it is dragged. Infinity is as unusable as text.
export function readSplitRatio(read = readStoredKey) {
  const ratio = Number.parseFloat(read('zv-split-ratio') ?? '');
  return Number.isFinite(ratio) && ratio !== 0 ? ratio : 0.5;
}

export function createAppState(read = readStoredKey) {
  return {
    files: [],
    // No prototype: a looked-up name such as 'constructor' must not find an inherited member.
    assets: Object.create(null),
    active: null,
    theme: textOr(read('zv-t'), 'dark'),
    sb: false,
    sm: [],
    si: -1,
    splitRatio: readSplitRatio(read),
    settings: readSettingsRecord(read),
  };
}

export function createViewState() {
  return {
    viewMode: 'preview',
    splitSyncing: false,
    splitDebounce: null,
    // The record the split editor was last filled from: its text goes into that one only.
    splitDocId: null,
    // Counts split previews; one written a part a frame stops when it is no longer current.
    splitRenderRun: 0,
    // The split preview whose last part is in: until then the preview shows part of its text.
    splitPreviewWritten: 0,
    toObs: null,
    // Count renders of the reading area and background highlighting runs; a render or run
    // whose number is no longer current stops.
    renderRun: 0,
    highlightRun: 0,
    // Aborted when the current highlighting run is stopped or overtaken: its block in the
    // worker is no longer wanted.
    highlightStop: null,
    // Typesets the shown article's formulas that wait until they near the screen.
    formulaWatch: null,
    pdfExportRunning: false,
    wysiwygEditor: null,
    wysiwygDebounce: null,
    // The WYSIWYG editor's record, opening text and latest Markdown; reports and timers of
    // an earlier session are dropped.
    wysiwygSession: null,
    // The tab the tab context menu was opened on; null while the menu is closed.
    tabContextTarget: null,
  };
}

export const appState = createAppState();
export const viewState = createViewState();
