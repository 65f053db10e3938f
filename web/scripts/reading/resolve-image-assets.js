// Images that came as raw HTML (and any the image override left alone) are resolved
// through the asset map by their src attribute.
import { escapeHtml } from '../shell/helpers.js';
import { findAsset, lastSegment, normaliseAddress } from './asset-lookup.js';

const IMG_TAG = /<img\s+([^>]*?)>/gi;
// One attribute: a name, optionally "=" and a quoted or bare value. Walking attributes
// one by one keeps an alt text that mentions src="..." from being taken for the src.
const ATTRIBUTE = /([^\s"'=<>/]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|[^\s"'=<>`]+))?/g;

function findSrc(attributes) {
  for (const match of attributes.matchAll(ATTRIBUTE)) {
    if (match[1].toLowerCase() !== 'src') continue;
    if (match[2] !== undefined) return { match, value: match[2], quote: '"' };
    if (match[3] !== undefined) return { match, value: match[3], quote: "'" };
    return null;
  }
  return null;
}

function isSkipped(value) {
  return /^https?:\/\//.test(value) || value.startsWith('data:') || value.startsWith('blob:');
}

export function resolveImageAssets(html) {
  return html.replace(IMG_TAG, (tag, attributes) => {
    const src = findSrc(attributes);
    if (!src || isSkipped(src.value)) return tag;
    const normalised = normaliseAddress(src.value);
    const url = findAsset([normalised, lastSegment(normalised)]);
    if (url === undefined) return tag;
    const start = tag.length - 1 - attributes.length + src.match.index;
    const value = escapeHtml(url).replace(/'/g, '&#39;');
    const rewritten = `${src.match[1]}=${src.quote}${value}${src.quote}`;
    return tag.slice(0, start) + rewritten + tag.slice(start + src.match[0].length);
  });
}
