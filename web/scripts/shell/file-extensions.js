// The name endings the program opens as Markdown documents and as images, without the
// dot, matched in any case. The host keeps the same two lists in
// src/main/commands/file_types.cpp; tests/web/file-extensions.test.js holds them together.
export const MARKDOWN_EXTENSIONS = Object.freeze(['md', 'markdown', 'mdown', 'mkd', 'mkdn', 'txt', 'rmd', 'qmd']);
export const IMAGE_EXTENSIONS = Object.freeze(['png', 'jpg', 'jpeg', 'gif', 'svg', 'webp', 'bmp', 'ico']);
