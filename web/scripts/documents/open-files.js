// Opening chosen files: through the host in the desktop program, through the page's own
// file picker and decoder in a plain browser.
import { appState } from '../shell/state.js';
import { isImageFile, isMarkdownFile } from '../shell/helpers.js';
import { isDesktop, invokeCommand, openDialog } from '../shell/bridge.js';
import { showToast } from '../shell/toast.js';
import { activateFile, addAndActivate } from './activation.js';
import { decodeFile } from './decode.js';
import { documentFromFileObject, documentFromReadResult, storeImage } from './records.js';
import { IMAGE_EXTENSIONS, MARKDOWN_EXTENSIONS } from '../shell/file-extensions.js';

// No ".ico" here, although the host reads it as an image.
export const OPEN_FILTERS = [
  { name: 'Markdown', extensions: [...MARKDOWN_EXTENSIONS] },
  { name: 'Image', extensions: IMAGE_EXTENSIONS.filter((extension) => extension !== 'ico') },
  { name: 'All Files', extensions: ['*'] },
];

// Reads a file through the host; a failure is told to the user and answers null.
export async function readThroughHost(path) {
  const result = await invokeCommand('read_file', { filePath: path });
  if (!result.error) return result;
  showToast(`无法打开: ${result.error}`);
  return null;
}

// A file of the same name is the same document, whatever its folder: it is shown as it is.
async function openPath(path) {
  const result = await readThroughHost(path);
  if (!result) return;
  if (isImageFile(result.name)) {
    storeImage(result.name, result.content);
    return;
  }
  const open = appState.files.find((doc) => doc.name === result.name);
  if (open) activateFile(open.id);
  else addAndActivate(documentFromReadResult(result, path));
}

async function openFileObject(file) {
  if (isImageFile(file.name)) {
    storeImage(file.name, URL.createObjectURL(file));
    showToast(`已加载图片: ${file.name}`);
    return;
  }
  if (!isMarkdownFile(file.name)) {
    showToast('仅支持 Markdown 或图片文件');
    return;
  }
  const open = appState.files.find((doc) => doc.name === file.name && doc.size === file.size);
  if (open) {
    activateFile(open.id);
    return;
  }
  addAndActivate(documentFromFileObject(file, await decodeFile(file)));
}

// One after the other, so the tabs appear in the dialog's order; the last one stays active.
export async function openFiles() {
  try {
    const chosen = await openDialog({ multiple: true, filters: OPEN_FILTERS });
    if (!chosen) return;
    const list = Array.isArray(chosen) ? chosen : [chosen];
    for (const entry of list) {
      if (!entry) continue;
      if (isDesktop) await openPath(entry);
      else await openFileObject(entry);
    }
  } catch (error) {
    if (error && error.name === 'AbortError') return;
    showToast('无法打开文件');
  }
}
