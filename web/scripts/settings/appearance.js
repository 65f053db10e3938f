// Typography and visibility settings applied to the page: content font and size, code
// font, the width of the content columns, split-editor line numbers, the outline button.
import { appState, readStoredKey } from '../shell/state.js';
import { byId } from '../shell/helpers.js';

const DEFAULT_FONT_SIZE = 16;
const DEFAULT_CONTENT_WIDTH = 740;
const CODE_FONT_STYLE_ID = 'dynamic-code-font';
const CODE_FONT_SELECTORS = '.prose pre code, #source-view textarea, #split-textarea, #line-numbers';

// Names stand unquoted, so a name with blanks stands as its words.
export function applyContentFont(family) {
  document.body.style.fontFamily = `${family}, -apple-system, sans-serif`;
}

export function applyContentFontSize(px) {
  document.documentElement.style.setProperty('--content-fs', `${px}px`);
}

// As a CSS string, so a stored name the program never wrote cannot end the rule early.
const cssString = (text) => `'${String(text).replace(/[\\']/g, '\\$&').replace(/[\r\n\f]/g, ' ')}'`;

// One rule, replaced as a whole: inline code, the WYSIWYG editor and code block headers
// keep the styles' own font stacks.
export function applyCodeFont(font) {
  document.getElementById(CODE_FONT_STYLE_ID)?.remove();
  const style = document.createElement('style');
  style.id = CODE_FONT_STYLE_ID;
  style.textContent = `${CODE_FONT_SELECTORS} { font-family: ${cssString(font)}, monospace !important; }`;
  document.head.append(style);
}

// 0 is the full width. The split preview and the WYSIWYG column follow when they exist.
export function applyContentWidth(width) {
  const maxWidth = width === 0 ? '100%' : `${width}px`;
  const columns = [byId('content'), byId('split-content'), ...document.querySelectorAll('.milkdown')];
  for (const column of columns) if (column) column.style.maxWidth = maxWidth;
}

function showOrHide(element, shown) {
  if (element) element.style.display = shown ? '' : 'none';
}

export function applyLineNumbers(shown) {
  showOrHide(byId('line-numbers'), shown);
}

// The separator after the outline button belongs to it: no lone divider at the bar's start.
export function applyShowToc(shown) {
  const button = byId('st-btn');
  showOrHide(button, shown);
  const next = button?.nextElementSibling;
  if (next?.classList.contains('sep')) showOrHide(next, shown);
}

// These two keys are read on their own here, by the same rules as the settings record.
function storedFontSize() {
  const size = Number.parseFloat(readStoredKey('zv-fs') ?? '');
  return Number.isFinite(size) && size !== 0 ? size : DEFAULT_FONT_SIZE;
}

function storedContentWidth() {
  const width = Number.parseInt(readStoredKey('zv-content-w') ?? '', 10);
  return Number.isNaN(width) ? DEFAULT_CONTENT_WIDTH : width;
}

export function applyStartupAppearance() {
  applyContentFontSize(storedFontSize());
  applyContentWidth(storedContentWidth());
  applyLineNumbers(appState.settings.lineNumbers);
  applyShowToc(appState.settings.showToc);
  applyCodeFont(appState.settings.codeFont);
  // A content font the user chose holds after a restart as well; the default is the
  // styles' own, fuller stack.
  if (readStoredKey('zv-font')) applyContentFont(appState.settings.fontFamily);
}
