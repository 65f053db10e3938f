// What a drop holds, by file name, and the drop's messages.
import { isImageFile, isMarkdownFile } from '../shell/helpers.js';

export const NOTHING_TO_OPEN = '请放置 Markdown 或图片文件';

export const loadFailedMessage = (name) => `加载失败: ${name}`;

// Drop order is kept within each kind; files of other kinds are left out.
export function sortDropped(items, nameOf) {
  const images = [];
  const markdown = [];
  for (const item of items) {
    const name = nameOf(item);
    if (isImageFile(name)) images.push(item);
    else if (isMarkdownFile(name)) markdown.push(item);
  }
  return { images, markdown };
}
