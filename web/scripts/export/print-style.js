// The export page's print rules, appended after the main page's style texts so they come
// last in the cascade. They undo what the main stylesheet does for a window on screen
// (full-height frame, noise overlay, scrolling boxes, the fade) and keep blocks whole.
export const EXTRA_PRINT_STYLE = [
  'html,body{margin:0!important;padding:0!important;height:auto!important;min-height:0!important;overflow:visible!important;background:var(--bg)!important;color:var(--text)!important}',
  'body{display:block!important}',
  'body::after{display:none!important}',
  '#read{overflow:visible!important;min-height:0!important}',
  '#read::before{position:absolute!important}',
  '#content{display:block!important;max-width:740px!important;margin:0 auto!important;padding:44px 36px 72px!important}',
  '.prose{animation:none!important}',
  '.prose h1,.prose h2,.prose h3,.prose h4{break-after:avoid-page;page-break-after:avoid}',
  '.prose pre,.prose blockquote,.prose table,.prose img,.prose .katex-display{break-inside:avoid-page;page-break-inside:avoid}',
  '.prose table{display:table!important;width:100%!important;overflow:visible!important}',
  '.prose pre{overflow:visible!important}',
  '.prose pre code{overflow:visible!important;white-space:pre-wrap!important;overflow-wrap:anywhere!important}',
  '.code-hdr button{display:none!important}',
].join('\n');
