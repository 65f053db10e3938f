// The fixed light styles written into the standalone HTML page and into the Word source.
// They do not follow the page's theme: an exported file is read elsewhere, mostly on paper
// or a white page. Word ignores much of CSS, so its rules are the plainer ones.

const FONT = 'font-family:Nunito,DM Sans,-apple-system,sans-serif';
const MONO = 'font-family:JetBrains Mono,monospace';

// Rules written alike in both documents.
const SHARED = [
  'h3{font-size:1.2rem;font-weight:600;margin:1.3em 0 .35em}',
  'p{margin:0 0 1.1em}',
  `code{${MONO};font-size:.85em;background:#f5f0e6;padding:.15em .4em;border-radius:3px}`,
  'blockquote{border-left:3px solid #b07d2e;margin:1em 0;padding:8px 16px;background:rgba(176,125,46,.06);color:#57534e;font-style:italic}',
  'table{width:100%;border-collapse:collapse;margin:1.2em 0;font-size:.9rem}',
  'th{background:#f5f0e6;font-weight:600;text-align:left;padding:8px 12px;border:1px solid #d8d1c4}',
  'td{padding:8px 12px;border:1px solid #d8d1c4}',
  'ul,ol{margin:0 0 1em;padding-left:1.6em}',
  'li{margin-bottom:.3em}',
  'hr{border:none;height:1px;background:#d8d1c4;margin:2em 0}',
];

export const HTML_DOCUMENT_STYLE = [
  `body{${FONT};max-width:740px;margin:0 auto;padding:40px 20px;line-height:1.8;color:#1c1917;background:#fff}`,
  'h1{font-size:2rem;font-weight:700;margin:1.5em 0 .5em;border-bottom:1px solid #e5e5e5;padding-bottom:.3em}',
  'h2{font-size:1.5rem;font-weight:700;margin:1.4em 0 .4em;border-bottom:1px solid #e5e5e5;padding-bottom:.25em}',
  'a{color:#b07d2e}',
  'pre{background:#f5f0e6;padding:0;border-radius:8px;overflow-x:auto;margin:1.2em 0}',
  'pre code{display:block;padding:16px;font-size:.82rem;line-height:1.6;background:none}',
  `.code-hdr{display:flex;align-items:center;justify-content:space-between;padding:8px 16px;background:rgba(0,0,0,.05);border-bottom:1px solid #d8d1c4;font-size:.7rem;color:#57534e;${MONO}}`,
  '.code-hdr button{background:transparent;border:1px solid #d8d1c4;color:#57534e;padding:2px 9px;border-radius:4px;font-size:.68rem;cursor:pointer;font-family:inherit}',
  '.code-hdr button:hover{border-color:#b07d2e;color:#b07d2e}',
  'img{max-width:100%;border-radius:6px}',
  '.katex-display{margin:1em 0;overflow-x:auto;text-align:center}',
  ...SHARED,
].join('');

export const WORD_DOCUMENT_STYLE = [
  `body{${FONT};line-height:1.8;color:#1c1917;margin:0;padding:20px}`,
  'h1{font-size:2rem;font-weight:700;margin:1.5em 0 .5em}',
  'h2{font-size:1.5rem;font-weight:700;margin:1.4em 0 .4em}',
  'a{color:#b07d2e;text-decoration:underline}',
  'pre{background:#f5f0e6;padding:16px;border-radius:8px;overflow-x:auto;margin:1.2em 0}',
  'pre code{display:block;background:none;padding:0}',
  'img{max-width:100%}',
  ...SHARED,
].join('');
