// Dropping files onto the window: an overlay invites the drop while files are dragged
// over it, and a drop of file objects opens them (the page decodes them itself).
import { byId } from '../shell/helpers.js';
import { openDroppedFiles } from './dropped-files.js';

// Enters minus leaves: every element the drag crosses sends both.
let dragDepth = 0;
// A link, image or text dragged from this page itself is no file arriving.
let dragFromPage = false;

const overlay = () => byId('drop-overlay');

const bringsFiles = (transfer) => Array.from((transfer && transfer.types) || []).includes('Files');

export async function handleDrop(event) {
  event.preventDefault();
  event.stopPropagation();
  overlay().classList.remove('on');
  const fromPage = dragFromPage;
  dragFromPage = false;
  if (fromPage) return;
  const transfer = event.dataTransfer;
  const files = Array.from((transfer && transfer.files) || []);
  // Text or links dragged, not files: nothing to do.
  if (files.length > 0) await openDroppedFiles(files);
}

function onDragEnter(event) {
  event.preventDefault();
  dragDepth += 1;
  if (!dragFromPage && bringsFiles(event.dataTransfer)) overlay().classList.add('on');
}

function onDragLeave(event) {
  event.preventDefault();
  dragDepth -= 1;
  if (dragDepth <= 0) {
    dragDepth = 0;
    overlay().classList.remove('on');
  }
}

// Without this the web view refuses the drop, or loads what was dropped in the page's place.
const allowDrop = (event) => event.preventDefault();

export function setupDragAndDrop() {
  document.addEventListener('dragstart', () => { dragFromPage = true; });
  document.addEventListener('dragend', () => { dragFromPage = false; });
  // A drag whose source left the page before it ended sends no dragend here; the next
  // press ends the mark in any case.
  document.addEventListener('pointerdown', () => { dragFromPage = false; });
  document.addEventListener('dragenter', onDragEnter);
  document.addEventListener('dragleave', onDragLeave);
  document.addEventListener('dragover', allowDrop);
  document.addEventListener('drop', (event) => {
    dragDepth = 0;
    handleDrop(event);
  });
  const dropOverlay = overlay();
  dropOverlay.addEventListener('dragover', allowDrop);
  // handleDrop stops the event here, so the document's listener does not take it again.
  dropOverlay.addEventListener('drop', (event) => {
    dragDepth = 0;
    dropOverlay.classList.remove('on');
    handleDrop(event);
  });
}
