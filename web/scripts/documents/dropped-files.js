// Dropped file objects (no path): the page decodes them itself. The first Markdown-like
// file opens at once; the others get their tabs at once and are decoded in the background.
import { appState, viewState } from '../shell/state.js';
import { showToast } from '../shell/toast.js';
import { renderActiveDocument } from '../reading/reading-area.js';
import { refillSplitEditor } from '../editing/split-preview.js';
import { activateFile, addAndActivate } from './activation.js';
import { decodeFile } from './decode.js';
import { documentFromFileObject, findDocument, newDocumentId, storeImage } from './records.js';
import { renderTabs } from './tab-strip.js';
import { NOTHING_TO_OPEN, loadFailedMessage, sortDropped } from './drop-kinds.js';

// Without a path, the same name and size is the best sign of the same file.
const openTwinOf = (file) => appState.files.find((doc) => doc.name === file.name && doc.size === file.size);

export async function loadQueuedFile(id) {
  const doc = findDocument(id);
  // Activating it may have decoded it first.
  if (!doc || doc.loaded) return;
  let decoded;
  try {
    decoded = await decodeFile(doc.fileObj);
  } catch {
    // It stays queued: activating it tries again.
    showToast(loadFailedMessage(doc.name));
    return;
  }
  doc.text = decoded.text;
  doc.encoding = decoded.encoding;
  doc.loaded = true;
  doc.fileObj = null;
  if (appState.active === id) {
    renderActiveDocument(doc);
    if (viewState.viewMode === 'split') refillSplitEditor(doc);
  }
  renderTabs();
}

// Resolves when the background decoding has ended. A queued document never becomes the
// active one by itself; an open twin does.
export async function queueFileObject(file) {
  const twin = openTwinOf(file);
  if (twin) {
    activateFile(twin.id);
    return;
  }
  const doc = {
    id: newDocumentId(),
    name: file.name,
    size: file.size,
    text: '',
    loaded: false,
    fileObj: file,
    encoding: 'utf-8',
  };
  appState.files.push(doc);
  renderTabs();
  await loadQueuedFile(doc.id);
}

// Images need no message and no new rendering: they show from the document's next one on.
export async function openDroppedFiles(files) {
  const { images, markdown } = sortDropped(files, (file) => file.name);
  for (const image of images) storeImage(image.name, URL.createObjectURL(image));
  if (markdown.length > 0) {
    const [first, ...rest] = markdown;
    const twin = openTwinOf(first);
    if (twin) {
      activateFile(twin.id);
    } else {
      let decoded;
      try {
        decoded = await decodeFile(first);
      } catch {
        // Nothing opened, nothing queued; the images are stored already.
        return;
      }
      addAndActivate(documentFromFileObject(first, decoded));
    }
    for (const file of rest) queueFileObject(file);
  }
  if (images.length === 0 && markdown.length === 0) showToast(NOTHING_TO_OPEN);
}
