// Finding open documents in the page's state. It sits beside the state so that every
// subsystem, the editors included, can look the active document up without reaching into
// the documents folder above them.
import { appState } from './state.js';

export function findDocument(id) {
  return appState.files.find((doc) => doc.id === id) || null;
}

export function activeDocument() {
  return appState.active == null ? null : findDocument(appState.active);
}
