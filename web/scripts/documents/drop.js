// Dropping files onto the window: an overlay invites the drop while files are dragged
// over it, and a drop opens them. File objects (a plain browser) are decoded by the page.
// The desktop web view hands files from other programs over as addresses it hides from
// the page; the host takes their paths from the drag and sends them in its own drop
// event, and they open through the host like files from the open dialog.
import { byId } from '../shell/helpers.js';
import { isDesktop, bridgeMember } from '../shell/bridge.js';
import { openDroppedFiles } from './dropped-files.js';
import { openDroppedPaths } from './dropped-paths.js';

// The host's event for a drop of files from another program: { paths: [...] }.
export const HOST_DROP_EVENT = 'quirn://drag-drop';

// Enters minus leaves: every element the drag crosses sends both.
let dragDepth = 0;
// A link, image or text dragged from this page itself is no file arriving.
let dragFromPage = false;

const overlay = () => byId('drop-overlay');

// In the desktop build a drag from a file manager shows only its address list.
function bringsFiles(transfer) {
  const types = Array.from((transfer && transfer.types) || []);
  return types.includes('Files') || (isDesktop && types.includes('text/uri-list'));
}

export async function handleDrop(event) {
  event.preventDefault();
  event.stopPropagation();
  overlay().classList.remove('on');
  const fromPage = dragFromPage;
  dragFromPage = false;
  if (fromPage) return;
  const transfer = event.dataTransfer;
  const files = Array.from((transfer && transfer.files) || []);
  // No file objects: text or links, or (desktop) files whose paths the host sends itself.
  if (files.length > 0) await openDroppedFiles(files);
}

function endDrag() {
  dragDepth = 0;
  overlay().classList.remove('on');
}

export async function handleHostDrop(event) {
  const paths = event && event.payload && event.payload.paths;
  if (!Array.isArray(paths)) return;
  // The page's own drop event may come after this one, or not at all.
  endDrag();
  const usable = paths.filter((path) => typeof path === 'string' && path !== '');
  if (usable.length > 0) await openDroppedPaths(usable);
}

function listenForHostDrops() {
  const events = bridgeMember('event');
  if (!events || typeof events.listen !== 'function') return;
  Promise.resolve()
    .then(() => events.listen(HOST_DROP_EVENT, handleHostDrop))
    .catch(() => {});
}

function onDragEnter(event) {
  event.preventDefault();
  dragDepth += 1;
  if (!dragFromPage && bringsFiles(event.dataTransfer)) overlay().classList.add('on');
}

function onDragLeave(event) {
  event.preventDefault();
  dragDepth -= 1;
  if (dragDepth <= 0) endDrag();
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
  if (isDesktop) listenForHostDrops();
}
