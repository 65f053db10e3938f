// Document records: making them, finding them, and where images go.
import { appState } from '../shell/state.js';

// Milliseconds plus a random fraction: records made in the same millisecond still differ.
// The number survives the round trip through a data attribute's text exactly.
export function newDocumentId() {
  return Date.now() + Math.random();
}

// Looked up beside the page's state, where the editors below this folder reach them too.
export { activeDocument, findDocument } from '../shell/active-document.js';

// Ids travel through markup as text.
export function idFromAttribute(text) {
  return Number(text);
}

// A text file the host has read and decoded.
export function documentFromReadResult(result, path) {
  return {
    id: newDocumentId(),
    name: result.name,
    size: result.size,
    text: result.content,
    loaded: true,
    path,
    encoding: result.encoding || 'utf-8',
  };
}

// A file object the page has decoded itself; it has no path.
export function documentFromFileObject(file, decoded) {
  return {
    id: newDocumentId(),
    name: file.name,
    size: file.size,
    text: decoded.text,
    loaded: true,
    encoding: decoded.encoding,
  };
}

// Images are found by their bare file name; a later image of the same name wins.
export function storeImage(name, url) {
  appState.assets[String(name).toLowerCase()] = url;
}

// Rejections from the host are plain texts; everything else carries a message.
export function errorText(error) {
  if (error && typeof error === 'object' && 'message' in error) return String(error.message);
  return String(error);
}
