// Standalone HTML export: a fresh rendering of the current text in a page of its own with
// light styles. Unlike the export article it keeps heading ids (its own links to them
// work) and the code headers as rendered; it carries no script.
import { isDesktop, saveDialog } from '../shell/bridge.js';
import { escapeHtml } from '../shell/helpers.js';
import { showToast } from '../shell/toast.js';
import { failureText } from './failure-text.js';
import { renderMarkdownInParts } from '../reading/render-markdown.js';
import { blocksToHighlight, highlightAll } from '../reading/background-highlight.js';
import { getCurrentText } from '../editing/current-text.js';
import { exportBaseName } from './base-name.js';
import { HTML_DOCUMENT_STYLE } from './document-styles.js';
import { downloadBlob, writeTextFile } from './host-files.js';
import { HTML_FILTERS } from './save-filters.js';

// Part of the written file, read by whatever opens it later: the program itself never
// loads it.
export const KATEX_STYLESHEET = 'https://cdn.jsdelivr.net/npm/katex@0.16.9/dist/katex.min.css';

export function buildStandaloneHtml(name, bodyHtml) {
  return '<!DOCTYPE html><html lang="zh-CN"><head><meta charset="UTF-8">'
    + `<title>${escapeHtml(name)}</title>`
    + `<link rel="stylesheet" href="${KATEX_STYLESHEET}">`
    + `<style>${HTML_DOCUMENT_STYLE}</style></head>`
    + `<body><article class="prose">${bodyHtml}</article></body></html>`;
}

const nextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

// A part's code blocks that the reading area colours later, coloured the same way: in a
// worker, within its time budget. Parsed in a template, where images do not start loading.
async function withLaterBlocksColoured(html) {
  const holder = document.createElement('template');
  holder.innerHTML = html;
  const blocks = blocksToHighlight(holder.content);
  if (blocks.length === 0) return html;
  await highlightAll(blocks);
  return holder.innerHTML;
}

// The same HTML as one rendering of the whole text, made a part a turn: a long document
// would otherwise hold the window for seconds.
export async function renderInTurns(text) {
  const parts = renderMarkdownInParts(text, { highlightLater: true });
  let html = '';
  for (let i = 0; i < parts.length; i += 1) {
    if (i > 0) await nextTurn();
    html += await withLaterBlocksColoured(parts.html(i));
  }
  return html;
}

export async function exportHtml(doc) {
  const html = buildStandaloneHtml(doc.name, await renderInTurns(getCurrentText()));
  const fileName = `${exportBaseName(doc.name)}.html`;
  if (!isDesktop) {
    downloadBlob(new Blob([html], { type: 'text/html;charset=utf-8' }), fileName);
    showToast('HTML 已下载');
    return;
  }
  try {
    const path = await saveDialog({ defaultPath: fileName, filters: HTML_FILTERS });
    if (!path) return;
    await writeTextFile(path, html);
    showToast('HTML 已导出');
  } catch (error) {
    showToast(`HTML 导出失败: ${failureText(error)}`);
  }
}
