// Local image references are looked up in the asset map, which is keyed by lower-cased
// file names without folders.
import { appState } from '../shell/state.js';

const WEB_ADDRESS = /^https?:\/\//;

// Schemes are compared in lower case on purpose: "HTTP://x" counts as local and is looked up.
export function isLocalAddress(address) {
  return Boolean(address) && !WEB_ADDRESS.test(address)
    && !address.startsWith('data:') && !address.startsWith('blob:');
}

export function normaliseAddress(address) {
  return address.replace(/\\/g, '/').toLowerCase();
}

function assetUrl(key) {
  const assets = appState.assets;
  return assets && Object.prototype.hasOwnProperty.call(assets, key) ? assets[key] : undefined;
}

// Tries the keys in order and answers the first URL found, or undefined.
export function findAsset(keys) {
  for (const key of keys) {
    const url = assetUrl(key);
    if (url !== undefined) return url;
  }
  return undefined;
}

export function lastSegment(normalised) {
  const parts = normalised.split('/');
  return parts[parts.length - 1];
}
