// Opening a folder: each of its Markdown-like files becomes a document, its images go to
// the asset map. Nothing is compared with what is open already, so a folder opened twice
// shows its documents twice.
import { appState } from '../shell/state.js';
import { isImageFile, isMarkdownFile } from '../shell/helpers.js';
import { isDesktop, invokeCommand, openDialog } from '../shell/bridge.js';
import { showToast } from '../shell/toast.js';
import { activateFile } from './activation.js';
import { decodeFile } from './decode.js';
import { newDocumentId, documentFromFileObject, storeImage } from './records.js';
import { renderTabs } from './tab-strip.js';

const EMPTY_FOLDER = '文件夹内无 Markdown 或图片文件';
const CANNOT_OPEN = '无法打开文件夹';

function documentFromEntry(entry) {
  return {
    id: newDocumentId(),
    name: entry.name,
    size: entry.size,
    text: entry.content,
    loaded: true,
    path: entry.path || null,
    encoding: entry.encoding || 'utf-8',
  };
}

// The host has listed and decoded the folder; its image names are lower-cased already.
// Answers the number of images indexed and the first new document, or null when nothing
// was added.
async function openListedFolder(folder) {
  const listing = await invokeCommand('read_dir', { dirPath: folder });
  if (listing.error) {
    showToast(CANNOT_OPEN);
    return null;
  }
  if (listing.md_files.length === 0 && listing.img_files.length === 0) {
    showToast(EMPTY_FOLDER);
    return null;
  }
  for (const image of listing.img_files) appState.assets[image.name] = image.data_url;
  const docs = listing.md_files.map(documentFromEntry);
  appState.files.push(...docs);
  return { imageCount: listing.img_files.length, first: docs[0] };
}

// The browser's picker answers the folder's file objects; the page decodes them itself.
async function openPickedFolder(files) {
  const chosen = files.filter(Boolean);
  const images = chosen.filter((file) => isImageFile(file.name));
  const markdown = chosen.filter((file) => isMarkdownFile(file.name));
  if (images.length === 0 && markdown.length === 0) {
    showToast(EMPTY_FOLDER);
    return null;
  }
  for (const image of images) storeImage(image.name, URL.createObjectURL(image));
  const docs = [];
  for (const file of markdown) docs.push(documentFromFileObject(file, await decodeFile(file)));
  appState.files.push(...docs);
  return { imageCount: images.length, first: docs[0] };
}

export async function openFolder() {
  try {
    const folder = await openDialog({ directory: true, multiple: false });
    if (!folder) return;
    const added = isDesktop ? await openListedFolder(folder) : await openPickedFolder(folder);
    if (!added) return;
    const { imageCount, first } = added;
    if (first) await activateFile(first.id);
    else renderTabs();
    if (imageCount > 0) showToast(`已索引 ${imageCount} 个图片`);
  } catch {
    showToast(CANNOT_OPEN);
  }
}
