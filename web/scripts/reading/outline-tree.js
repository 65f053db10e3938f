// Outline markup from the headings of a view. Pure: no listeners, no state.
import { escapeHtml } from '../shell/helpers.js';

const CHEVRON = 'M6 9l6 6 6-6';
const ARROW_ICON = '<svg viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="2.5" '
  + `stroke-linecap="round" stroke-linejoin="round"><path d="${CHEVRON}"/></svg>`;

export function outlineEntry(heading) {
  return {
    level: Number(heading.tagName.charAt(1)),
    text: (heading.textContent || '').replace(/¶/g, '').trim(),
    id: heading.id || '',
  };
}

function leaf(entry) {
  return `<a class="toc-i" data-l="${entry.level}" data-id="${escapeHtml(entry.id)}">${escapeHtml(entry.text)}</a>`;
}

function group(entry, childrenHtml) {
  return `<div class="toc-grp" data-level="${entry.level}">`
    + `<div class="toc-grp-h" data-id="${escapeHtml(entry.id)}"><span class="toc-arrow">${ARROW_ICON}</span>`
    + `<span class="toc-grp-title">${escapeHtml(entry.text)}</span></div>`
    + `<div class="toc-children">${childrenHtml}</div></div>`;
}

// A heading becomes a group only when its level equals its depth in the tree: at depth L an
// entry of level L takes the deeper entries that follow it; a deeper entry stays a leaf and
// nothing is nested under it.
export function outlineMarkup(entries, level = 1) {
  let html = '';
  let i = 0;
  while (i < entries.length) {
    const entry = entries[i];
    if (entry.level !== level) {
      html += leaf(entry);
      i += 1;
      continue;
    }
    let end = i + 1;
    while (end < entries.length && entries[end].level > level) end += 1;
    const children = entries.slice(i + 1, end);
    html += children.length ? group(entry, outlineMarkup(children, level + 1)) : leaf(entry);
    i = end;
  }
  return html;
}
