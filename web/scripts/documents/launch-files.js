// Files named on the command line: the first instance's own start-up file, which the page
// asks for once it is set up, and the files of later launches, which the host pushes.
import { appState } from '../shell/state.js';
import { isImageFile } from '../shell/helpers.js';
import { invokeCommand } from '../shell/bridge.js';
import { showToast } from '../shell/toast.js';
import { activateFile, addAndActivate } from './activation.js';
import { documentFromReadResult, errorText, storeImage } from './records.js';
import { readThroughHost } from './open-files.js';

// Only the very same path counts as the open document; another spelling opens a new tab.
export async function handleOpenFileFromArgs(event) {
  const path = event && event.payload;
  if (!path) return;
  try {
    const result = await readThroughHost(path);
    if (!result) return;
    if (isImageFile(result.name)) {
      storeImage(result.name, result.content);
      showToast(`已加载图片: ${result.name}`);
      return;
    }
    const open = appState.files.find((doc) => doc.name === result.name && doc.path === path);
    if (open) {
      activateFile(open.id);
      return;
    }
    addAndActivate(documentFromReadResult(result, path));
    showToast(`已打开: ${result.name}`);
  } catch (error) {
    showToast(`打开文件失败: ${errorText(error)}`);
  }
}

// Silent on every failure: a start without a usable file simply shows the welcome screen.
export async function openStartupFile() {
  try {
    const args = await invokeCommand('get_startup_args', {});
    const path = args && args.file_path;
    if (!path) return;
    const result = await invokeCommand('read_file', { filePath: path });
    if (result.error) return;
    if (isImageFile(result.name)) {
      storeImage(result.name, result.content);
      return;
    }
    addAndActivate(documentFromReadResult(result, path));
  } catch {
    // Nothing to report at start-up.
  }
}
