// The one filter each export's save dialog offers.
export const PDF_FILTERS = [{ name: 'PDF', extensions: ['pdf'] }];
export const WORD_FILTERS = [{ name: 'Word', extensions: ['docx'] }];
export const HTML_FILTERS = [{ name: 'HTML', extensions: ['html'] }];
export const MARKDOWN_FILTERS = [{ name: 'Markdown', extensions: ['md'] }];
