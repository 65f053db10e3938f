// Writing an export through the host, and downloading it in a plain browser. The host's
// write commands answer a record whose `error` tells of a failure; here that becomes a
// thrown Error, so an export's one failure guard reports it and no success toast follows.
import { invokeCommand } from '../shell/bridge.js';

function checkWritten(result) {
  if (!result) throw new Error('no answer from the host');
  if (result.error) throw new Error(result.error);
}

export async function writeTextFile(filePath, content) {
  checkWritten(await invokeCommand('write_file', { filePath, content }));
}

// `dataB64`: the bytes in standard Base64.
export async function writeBinaryFile(filePath, dataB64) {
  checkWritten(await invokeCommand('write_binary_file', { filePath, dataB64 }));
}

// The address is released at once: the click has already handed the blob to the download.
export function downloadBlob(blob, fileName) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(url);
}

