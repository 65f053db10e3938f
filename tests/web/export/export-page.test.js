// pdf-export.html, the export window's page, in jsdom with a faked bridge: what it builds
// from the payload, what it asks the host to print, and what it reports when it fails.
import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { JSDOM } from 'jsdom';

const PAGE_HTML = readFileSync(new URL('../../../web/pdf-export.html', import.meta.url), 'utf8');
const { main } = await import('../../../web/scripts/export/pdf-export-page.js');
const { EXTRA_PRINT_STYLE } = await import('../../../web/scripts/export/print-style.js');
const { IMAGE_WAIT_MS } = await import('../../../web/scripts/export/image-wait.js');

// A fresh export window: the page's markup at `search`, and a bridge whose commands answer
// from `commands` and whose calls are logged in order.
function openExportWindow(search, commands) {
  const dom = new JSDOM(PAGE_HTML, { url: `quirn://localhost/pdf-export.html${search}`, pretendToBeVisual: true });
  const { window } = dom;
  const log = [];
  window.__QUIRN__ = {
    core: {
      invoke: async (name, args) => {
        log.push({ name, args });
        const answer = commands[name];
        if (!answer) throw `unexpected command ${name}`;
        return answer(args);
      },
    },
    event: { emit: async (name, payload) => { log.push({ emit: name, payload }); } },
    window: { getCurrentWindow: () => ({ close: async () => { log.push({ close: true }); } }) },
  };
  Object.assign(globalThis, {
    window, document: window.document, requestAnimationFrame: (callback) => window.requestAnimationFrame(callback),
  });
  return { window, document: window.document, log };
}

const PAYLOAD = {
  title: 'Report.pdf',
  theme: 'dark',
  articleHtml: '<article class="prose"><h1>Report</h1><div class="code-hdr">js<button>Copy</button></div></article>',
  links: ['quirn://localhost/assets/index.css', 'quirn://localhost/lib/hljs/github-dark.min.css'],
  styles: '.a{color:red}',
  savePath: '/tmp/out/Report.pdf',
};

test('a payload is laid out with the main page\'s styles, its own print rules last, then printed', async () => {
  const page = openExportWindow('?token=pdf-1-abc', {
    take_pdf_export_payload: () => JSON.stringify(PAYLOAD),
    print_current_window_to_pdf: () => null,
  });
  await main(page.window);
  assert.deepEqual(page.log, [
    { name: 'take_pdf_export_payload', args: { token: 'pdf-1-abc' } },
    { name: 'print_current_window_to_pdf', args: { filePath: '/tmp/out/Report.pdf', token: 'pdf-1-abc' } },
  ]);
  const { document } = page;
  assert.equal(document.title, 'Report.pdf');
  assert.equal(document.documentElement.getAttribute('data-theme'), 'dark');
  const head = [...document.head.children].filter((e) => e.matches('style, link')).map((e) => e.tagName === 'LINK' ? e.href : e.textContent);
  assert.equal(head.length, 4);
  assert.match(head[0], /#content/);
  assert.deepEqual(head.slice(1, 3), PAYLOAD.links);
  assert.equal(head[3], `.a{color:red}${EXTRA_PRINT_STYLE}`);
  assert.equal(document.getElementById('content').innerHTML, PAYLOAD.articleHtml);
});

test('missing members take the page\'s defaults', async () => {
  const page = openExportWindow('?token=t', {
    take_pdf_export_payload: () => JSON.stringify({ savePath: '/x.pdf' }),
    print_current_window_to_pdf: () => null,
  });
  await main(page.window);
  assert.equal(page.document.title, 'PDF Export');
  assert.equal(page.document.documentElement.getAttribute('data-theme'), 'light');
  assert.equal(page.document.getElementById('content').innerHTML, '');
  assert.equal(page.document.head.querySelectorAll('link').length, 0);
  assert.equal(page.document.head.querySelectorAll('style')[1].textContent, EXTRA_PRINT_STYLE);
  assert.equal(page.log.at(-1).name, 'print_current_window_to_pdf');
});

test('failures of the page itself are reported as pdf-export-done and close the window', async (t) => {
  const rows = [
    { name: 'no token', search: '', commands: {}, token: null, error: 'Missing export token', asked: false },
    { name: 'empty token', search: '?token=', commands: {}, token: '', error: 'Missing export token', asked: false },
    { name: 'payload already taken', search: '?token=t1',
      commands: { take_pdf_export_payload: () => { throw 'PDF export payload not found'; } },
      token: 't1', error: 'PDF export payload not found', asked: true },
    { name: 'payload not JSON', search: '?token=t2',
      commands: { take_pdf_export_payload: () => '{not json' },
      token: 't2', error: /JSON/, asked: true },
    { name: 'printing refused', search: '?token=t3',
      commands: { take_pdf_export_payload: () => '{}', print_current_window_to_pdf: () => { throw 'printing is not available'; } },
      token: 't3', error: 'printing is not available', asked: true },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      const page = openExportWindow(row.search, row.commands);
      await main(page.window);
      const [emitted, closed] = page.log.slice(-2);
      assert.equal(emitted.emit, 'pdf-export-done');
      assert.equal(emitted.payload.token, row.token);
      assert.equal(emitted.payload.ok, false);
      if (row.error instanceof RegExp) assert.match(emitted.payload.error, row.error);
      else assert.equal(emitted.payload.error, row.error);
      assert.deepEqual(Object.keys(emitted.payload), ['token', 'ok', 'error']);
      assert.deepEqual(closed, { close: true });
      assert.equal(page.log.some((entry) => entry.name === 'take_pdf_export_payload'), row.asked);
    });
  }
});

test('without a bridge the page does nothing', async () => {
  const page = openExportWindow('?token=t', {});
  delete page.window.__QUIRN__;
  await main(page.window);
  assert.deepEqual(page.log, []);
});

test('the page waits for its images before printing, loaded or failed', async () => {
  const page = openExportWindow('?token=t', {
    take_pdf_export_payload: () => JSON.stringify({ articleHtml: '<img src="a.png"><img src="b.png">' }),
    print_current_window_to_pdf: () => null,
  });
  // jsdom fetches no images: each stays incomplete until the test says otherwise.
  Object.defineProperty(page.window.HTMLImageElement.prototype, 'complete', { get: () => false });
  const running = main(page.window);
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.ok(!page.log.some((entry) => entry.name === 'print_current_window_to_pdf'));
  const [a, b] = page.document.querySelectorAll('img');
  a.dispatchEvent(new page.window.Event('load'));
  b.dispatchEvent(new page.window.Event('error'));
  await running;
  assert.equal(page.log.at(-1).name, 'print_current_window_to_pdf');
});

test('an image that never loads holds the printing only until the image wait ends', async () => {
  const page = openExportWindow('?token=t', {
    take_pdf_export_payload: () => JSON.stringify({ articleHtml: '<img src="never.png">' }),
    print_current_window_to_pdf: () => null,
  });
  Object.defineProperty(page.window.HTMLImageElement.prototype, 'complete', { get: () => false });
  const printed = () => page.log.some((entry) => entry.name === 'print_current_window_to_pdf');
  // Frames come at once: only the page's own timers are stood still.
  globalThis.requestAnimationFrame = (callback) => setImmediate(callback);
  mock.timers.enable({ apis: ['setTimeout'] });
  try {
    const running = main(page.window);
    for (let i = 0; i < 10; i += 1) await new Promise((resolve) => setImmediate(resolve));
    assert.ok(!printed(), 'the image is waited for');
    // The rest of the wait: the limit, two frames and the settling pause.
    for (let i = 0; i < 50 && !printed(); i += 1) {
      mock.timers.tick(IMAGE_WAIT_MS);
      await new Promise((resolve) => setImmediate(resolve));
    }
    await running;
    assert.ok(printed());
  } finally {
    mock.timers.reset();
  }
});

test('the article is sanitised as the main page sanitises: what could run script goes, the document\'s markup stays', async (t) => {
  const rows = [
    { name: 'script element', html: '<p>a</p><script>window.ran = 1</script>', gone: 'script' },
    { name: 'event attribute', html: '<img src="blob:quirn/1" onerror="window.ran = 1">', gone: '[onerror]' },
    { name: 'frame', html: '<iframe src="index.html"></iframe>', gone: 'iframe' },
    { name: 'script address', html: '<a href="javascript:window.ran = 1">x</a>', gone: 'a[href^="javascript"]' },
    { name: 'KaTeX HTML and MathML',
      html: '<span class="katex"><span class="katex-mathml"><math><semantics><mrow><mi>x</mi></mrow>'
        + '<annotation encoding="application/x-tex">x</annotation></semantics></math></span>'
        + '<span class="katex-html" style="height:1em"><span class="mord mathnormal">x</span></span></span>',
      kept: ['span.katex-html[style="height:1em"]', 'annotation[encoding="application/x-tex"]', 'semantics'] },
    { name: 'SVG', html: '<svg width="10" height="10" viewBox="0 0 10 10"><path d="M0 0L10 10"></path></svg>', kept: ['svg[viewBox] path[d]'] },
    { name: 'highlighted code', html: '<pre><code class="hljs language-js"><span class="hljs-keyword">let</span> a;</code></pre>',
      kept: ['code.hljs span.hljs-keyword'] },
    { name: 'images and task items',
      html: '<img src="blob:quirn/2" alt="logo" loading="eager"><ul><li data-item-type="task" data-checked="true">x</li></ul>',
      kept: ['img[src="blob:quirn/2"][loading="eager"]', 'li[data-item-type="task"][data-checked="true"]'] },
  ];
  for (const row of rows) {
    await t.test(row.name, async () => {
      const page = openExportWindow('?token=t', {
        take_pdf_export_payload: () => JSON.stringify({ articleHtml: `<article class="prose">${row.html}</article>` }),
        print_current_window_to_pdf: () => null,
      });
      await main(page.window);
      const content = page.document.getElementById('content');
      assert.ok(content.querySelector('article.prose'));
      if (row.gone) assert.equal(content.querySelector(row.gone), null, content.innerHTML);
      for (const selector of row.kept || []) assert.ok(content.querySelector(selector), `${selector} in ${content.innerHTML}`);
      assert.equal(page.window.ran, undefined);
    });
  }
});

test('the page allows script from the program only; the payload\'s inline styles still apply', () => {
  const { document } = new JSDOM(PAGE_HTML).window;
  const policy = document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.getAttribute('content') || '';
  const directives = Object.fromEntries(policy.split(';').map((d) => d.trim().split(/\s+/)).map(([name, ...values]) => [name, values]));
  assert.deepEqual(directives['script-src'], ["'self'"]);
  assert.ok(directives['style-src'].includes("'unsafe-inline'"));
  assert.deepEqual(directives['object-src'], ["'none'"]);
});
