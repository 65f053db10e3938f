// Files dragged in from another program reach the desktop page as paths. They open like
// files chosen in the open dialog: read and decoded by the host, keeping their path, so
// saving writes them in place.
import { appState } from '../shell/state.js';
import { invokeCommand } from '../shell/bridge.js';
import { showToast } from '../shell/toast.js';
import { activateFile, addAndActivate } from './activation.js';
import { documentFromReadResult, storeImage } from './records.js';
import { lastPathSegment } from './saving.js';
import { renderTabs } from './tab-strip.js';
import { NOTHING_TO_OPEN, loadFailedMessage, sortDropped } from './drop-kinds.js';

const openWithPath = (path) => appState.files.find((doc) => doc.path === path);

// The host's answer, or null when the file could not be read.
async function readOrNull(path) {
  try {
    const result = await invokeCommand('read_file', { filePath: path });
    return result && !result.error ? result : null;
  } catch {
    return null;
  }
}

async function storeDroppedImage(path) {
  const result = await readOrNull(path);
  if (result) storeImage(result.name, result.content);
  else showToast(loadFailedMessage(lastPathSegment(path)));
}

// Read side by side, added in drop order, never made active; an open twin is activated
// instead, in drop order. A host read takes moments, so a tab appears once its text is
// there: the page could not load a path-only tab that was activated before.
async function addInBackground(paths) {
  const reads = [];
  for (const path of paths) {
    const twin = openWithPath(path);
    if (twin) activateFile(twin.id);
    else reads.push({ path, result: readOrNull(path) });
  }
  for (const read of reads) {
    const result = await read.result;
    if (!result) {
      showToast(loadFailedMessage(lastPathSegment(read.path)));
      continue;
    }
    // Opened some other way meanwhile.
    if (openWithPath(read.path)) continue;
    appState.files.push(documentFromReadResult(result, read.path));
    renderTabs();
  }
}

// Images are read first, so a document dropped with them shows them at once.
export async function openDroppedPaths(paths) {
  const { images, markdown } = sortDropped(paths, lastPathSegment);
  await Promise.all(images.map(storeDroppedImage));
  if (markdown.length > 0) {
    const [first, ...rest] = markdown;
    const twin = openWithPath(first);
    if (twin) {
      activateFile(twin.id);
    } else {
      const result = await readOrNull(first);
      // Nothing opened, nothing more read; the images are stored already.
      if (!result) return;
      addAndActivate(documentFromReadResult(result, first));
    }
    await addInBackground(rest);
  }
  if (images.length === 0 && markdown.length === 0) showToast(NOTHING_TO_OPEN);
}
