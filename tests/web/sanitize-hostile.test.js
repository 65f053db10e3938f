// Known script-injection payloads, in Markdown and raw HTML, through the whole rendering
// pipeline. Each payload would set the global __pwned if it ran. The rendered HTML is
// checked twice: by what it contains, and by loading it into a page that runs scripts,
// firing every event at every element and clicking everything.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM, VirtualConsole } from 'jsdom';
import { installReadingDom } from './support/reading-env.js';
import { renderMarkdown, renderMarkdownInParts } from '../../web/scripts/reading/render-markdown.js';
import { extractMath } from '../../web/scripts/reading/extract-math.js';
import { renderMath } from '../../web/scripts/reading/render-math.js';
import { resolveImageAssets } from '../../web/scripts/reading/resolve-image-assets.js';
import { parseMarkdown } from '../../web/scripts/reading/markdown-renderer.js';

installReadingDom();

const SVG_WITH_SCRIPT = Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" id="x"><script>top.__pwned=1</script></svg>')
  .toString('base64');

// [name, document text, the unsanitised pipeline demonstrably runs it in the test page]
const PAYLOADS = [
  ['script element', '<script>__pwned=1</script>', true],
  ['script split over Markdown lines', 'text\n\n<script>\n__pwned=1\n</script>', true],
  ['img onerror', '<img src="x" onerror="__pwned=1">', true],
  ['img onerror without quotes', '<img src=x onerror=top.__pwned++>', true],
  ['onerror beside an object URL', '<img src="blob:quirn://localhost/1" onerror="__pwned=1">', true],
  ['svg onload', '<svg onload="__pwned=1"></svg>', true],
  ['script inside svg', '<svg><script>__pwned=1</script></svg>', false],
  ['body onload', '<body onload="__pwned=1">', true],
  ['details ontoggle', '<details open ontoggle="__pwned=1"><summary>s</summary></details>', true],
  ['marquee onstart', '<marquee onstart="__pwned=1">m</marquee>', false],
  ['audio onerror', '<audio src="x" onerror="__pwned=1"></audio>', true],
  ['video source onerror', '<video><source src="x" onerror="__pwned=1"></video>', true],
  ['input type image onerror', '<input type="image" src="x" onerror="__pwned=1">', true],
  ['javascript: link', '<a href="javascript:__pwned=1">x</a>', true],
  ['mixed-case scheme', '<a href="JaVaScRiPt:__pwned=1">x</a>', true],
  ['entity-encoded scheme', '<a href="&#106;avascript&colon;__pwned=1">x</a>', true],
  ['tab inside the scheme', '<a href="java&#x09;script:__pwned=1">x</a>', true],
  ['leading space and control characters', '<a href=" &#x01;javascript:__pwned=1">x</a>', true],
  ['vbscript: link', '<a href="vbscript:__pwned=1">x</a>', false],
  ['data: HTML link', '<a href="data:text/html,<script>top.__pwned=1</script>">x</a>', false],
  ['Markdown link', '[x](javascript:__pwned=1)', true],
  ['Markdown link with an entity', '[x](javascript&#58;__pwned=1)', true],
  ['Markdown reference link', '[x][r]\n\n[r]: javascript:__pwned=1', true],
  ['Markdown autolink', '<javascript:__pwned=1>', true],
  ['Markdown image', '![x](javascript:__pwned=1)', true],
  ['alt text breaking out', '![x" onerror="__pwned=1](nothing.png)', false],
  ['title breaking out', '![x](nothing.png "t\\" onerror=\\"__pwned=1")', false],
  ['heading with markup', '# <img src="x" onerror="__pwned=1">', true],
  ['code-block info string', '```"><img src=x onerror=__pwned=1>\ncode\n```', false],
  ['iframe javascript: src', '<iframe src="javascript:top.__pwned=1"></iframe>', true],
  ['iframe srcdoc', '<iframe srcdoc="<script>top.__pwned=1</script>"></iframe>', false],
  ['object data', '<object data="javascript:__pwned=1"></object>', true],
  ['object with SVG data', `<object data="data:image/svg+xml;base64,${SVG_WITH_SCRIPT}"></object>`, false],
  ['embed src', '<embed src="javascript:__pwned=1">', true],
  ['base href', '<base href="javascript:__pwned=1//"><a href="/x">x</a>', true],
  ['form action', '<form action="javascript:__pwned=1"><button>go</button></form>', true],
  ['button formaction', '<form><button formaction="javascript:__pwned=1">go</button></form>', true],
  ['meta refresh', '<meta http-equiv="refresh" content="0;url=javascript:__pwned=1">', false],
  ['link element', '<link rel="stylesheet" href="javascript:__pwned=1">', true],
  ['table background', '<table background="javascript:__pwned=1"><tr><td>t</td></tr></table>', true],
  ['svg link', '<svg><a xlink:href="javascript:__pwned=1"><text y="10">x</text></a></svg>', true],
  ['svg image href', '<svg><image href="javascript:__pwned=1"/></svg>', true],
  ['svg animate of href', '<svg><a><animate attributeName="href" values="javascript:__pwned=1"/><text y="9">x</text></a></svg>', true],
  ['svg set of a handler', '<svg><set attributeName="onmouseover" to="__pwned=1"/></svg>', false],
  ['svg use of a data document', `<svg><use href="data:image/svg+xml;base64,${SVG_WITH_SCRIPT}#x"/></svg>`, false],
  ['svg foreignObject', '<svg><foreignObject><img src="x" onerror="__pwned=1"></foreignObject></svg>', true],
  ['MathML href', '<math href="javascript:__pwned=1"><mi>x</mi></math>', true],
  ['MathML maction', '<math><maction actiontype="statusline" xlink:href="javascript:__pwned=1"><mi>x</mi></maction></math>', true],
  ['MathML namespace confusion', '<math><mtext><table><mglyph><style><img src=x onerror=__pwned=1>', false],
  ['svg style namespace confusion', '<svg></p><style><a id="</style><img src=1 onerror=__pwned=1>">', true],
  ['noscript attribute breakout', '<noscript><p title="</noscript><img src=x onerror=__pwned=1>"></noscript>', true],
  ['template holding a script', '<template><script>__pwned=1</script></template>', false],
  ['CSS expression', '<div style="width: expression(__pwned=1)">x</div>', false],
  ['CSS expression hidden by escapes', '<div style="width: e\\78 pression(__pwned=1)">x</div>', false],
  ['CSS javascript: url', '<div style="background:url(\'javascript:__pwned=1\')">x</div>', false],
  ['style sheet with script', '<style>body{background:url("javascript:__pwned=1")}</style>', false],
  ['KaTeX href', '$\\href{javascript:__pwned=1}{x}$', true],
  ['KaTeX url', '$\\url{javascript:__pwned=1}$', true],
  ['formula placeholder inside an attribute', '<img title="$x$" src="x" onerror="__pwned=1">', false],
  ['KaTeX output breaking an attribute', '<a title="$\\htmlData{onclick=__pwned=1}{x}$" href="#">y</a>', false],
  ['KaTeX data attribute named like a handler', '$\\htmlData{onclick=__pwned=1}{x}$', false],
  ['KaTeX id breaking out', '$\\htmlId{x" onclick="__pwned=1}{y}$', false],
  ['KaTeX style with a script address', '$\\htmlStyle{background:url(javascript:__pwned=1)}{x}$', false],
  ['KaTeX image with a script address', '$\\includegraphics{javascript:__pwned=1}$', false],
  ['KaTeX text holding markup', '$\\text{<img src=x onerror=__pwned=1>}$ $$\\ce{<script>__pwned=1</script>}$$', false],
  ['KaTeX link inside a link', '[a $\\href{javascript:__pwned=1}{x}$](https://example.com)', true],
];

// Steps 1 to 4 of the pipeline, without the sanitiser: the control for each payload.
function renderUnsanitised(text) {
  const { md, m } = extractMath(text);
  return resolveImageAssets(renderMath(parseMarkdown(md), m));
}

const EVENTS = ['load', 'error', 'click', 'dblclick', 'mouseover', 'mouseenter', 'focus', 'blur', 'toggle', 'input',
  'change', 'submit', 'animationstart', 'transitionend', 'pointerdown', 'begin', 'start'];

// jsdom does not navigate. A browser runs a javascript: address when its link, frame or
// form is used; the address is read by the same URL parser (case, blanks, control characters).
function followScriptAddresses(window) {
  for (const element of window.document.querySelectorAll('*')) {
    for (const { name, value } of element.attributes) {
      if (!URL_ATTRIBUTES.has(name.toLowerCase())) continue;
      let url;
      try {
        url = new window.URL(value, window.location.href);
      } catch {
        continue;
      }
      if (url.protocol !== 'javascript:') continue;
      try {
        window.eval(decodeURIComponent(url.href.slice('javascript:'.length)));
      } catch {
        // A broken script runs nothing.
      }
    }
  }
}

async function runsScript(html) {
  const dom = new JSDOM(`<!doctype html><html><body>${html}</body></html>`, {
    runScripts: 'dangerously',
    url: 'https://reader.test/',
    virtualConsole: new VirtualConsole(),
  });
  const { window } = dom;
  try {
    for (const element of window.document.querySelectorAll('*')) {
      for (const type of EVENTS) element.dispatchEvent(new window.Event(type));
      if (typeof element.click === 'function') element.click();
    }
    followScriptAddresses(window);
    await new Promise((resolve) => { window.setTimeout(resolve, 0); });
    return window.__pwned !== undefined;
  } finally {
    window.close();
  }
}

const FORBIDDEN_ELEMENTS = ['script', 'iframe', 'object', 'embed', 'base', 'meta', 'link', 'frame', 'frameset',
  'applet', 'foreignobject', 'set', 'animate', 'use', 'maction', 'noscript'];
const URL_ATTRIBUTES = new Set(['href', 'xlink:href', 'src', 'action', 'formaction', 'data', 'background', 'poster',
  'srcset', 'to', 'from', 'values', 'by', 'codebase', 'cite', 'dynsrc', 'lowsrc', 'ping', 'content']);
const SCRIPT_URL = /^(?:java|vb|live)script:|^data:text\/html/;
const SCRIPT_CSS = /expression\s*\(|javascript:|vbscript:/i;

// Every trace of script that could survive in markup.
function scriptTraces(html) {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  const traces = [];
  for (const element of holder.querySelectorAll('*')) {
    const tag = element.localName.toLowerCase();
    if (FORBIDDEN_ELEMENTS.includes(tag)) traces.push(`<${tag}>`);
    if (tag === 'style' && SCRIPT_CSS.test(element.textContent)) traces.push('style sheet');
    for (const { name, value } of element.attributes) {
      const lower = name.toLowerCase();
      const compact = value.replace(/[\u0000-\u0020\u00a0]/g, '').toLowerCase();
      if (lower.startsWith('on')) traces.push(`${tag}[${name}]`);
      if (lower === 'srcdoc') traces.push(`${tag}[srcdoc]`);
      if (URL_ATTRIBUTES.has(lower) && SCRIPT_URL.test(compact)) traces.push(`${tag}[${name}=${value}]`);
      if (lower === 'style' && SCRIPT_CSS.test(value.replace(/\\/g, ''))) traces.push(`${tag}[style]`);
    }
  }
  return traces;
}

test('at least thirty payloads', () => assert.ok(PAYLOADS.length >= 30));

test('hostile payloads leave no script in the rendered HTML', async (t) => {
  for (const [name, text] of PAYLOADS) {
    await t.test(name, () => assert.deepEqual(scriptTraces(renderMarkdown(text)), []));
  }
});

// The reading area's way: each part's nodes, formulas put in after sanitising where they can be.
function renderInParts(text) {
  const parts = renderMarkdownInParts(text, { firstSize: 1, size: 1 });
  const holder = document.createElement('div');
  for (let i = 0; i < parts.length; i += 1) holder.append(parts.fragment(i));
  return holder.innerHTML;
}

test('hostile payloads leave no script in the nodes written a part at a time', async (t) => {
  for (const [name, text] of PAYLOADS) {
    await t.test(name, async () => {
      const html = renderInParts(text);
      assert.deepEqual(scriptTraces(html), []);
      assert.equal(await runsScript(html), false);
    });
  }
});

test('hostile payloads run no script when the rendered HTML is loaded', async (t) => {
  for (const [name, text] of PAYLOADS) {
    await t.test(name, async () => assert.equal(await runsScript(renderMarkdown(text)), false));
  }
});

// Without this, a page that never runs anything would pass the test above.
test('the test page does run the payloads marked as such when they are not sanitised', async (t) => {
  for (const [name, text, runsUnsanitised] of PAYLOADS) {
    if (!runsUnsanitised) continue;
    await t.test(name, async () => assert.equal(await runsScript(renderUnsanitised(text)), true));
  }
});

test('harmless parts of hostile documents survive', () => {
  const holder = document.createElement('div');
  holder.innerHTML = renderMarkdown('[site](https://example.com) <img src="x.png" onerror="__pwned=1" alt="kept">');
  assert.equal(holder.querySelector('a').getAttribute('href'), 'https://example.com');
  assert.equal(holder.querySelector('img').getAttribute('alt'), 'kept');
});
