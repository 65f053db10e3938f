import { test, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import katex from 'katex';
import hljs from 'highlight.js';
import { installReadingDom } from './support/reading-env.js';
import { appState } from '../../web/scripts/shell/state.js';
import { renderMarkdown, extractMath, renderMath, resolveImageAssets } from '../../web/scripts/reading/render-markdown.js';
import { codeBlockHtml, imageHtml, markdownEngine, parseMarkdown } from '../../web/scripts/reading/markdown-renderer.js';
import { sanitizeHtml } from '../../web/scripts/reading/sanitize-html.js';

installReadingDom();

const LOGO = 'data:image/png;base64,TE9HTw==';
const A_PNG = 'data:image/png;base64,QQ==';
const DEEP = 'data:image/png;base64,REVFUA==';
const HAN = 'data:image/png;base64,SEFO';

beforeEach(() => {
  appState.assets = Object.assign(Object.create(null), { 'logo.png': LOGO, 'a.png': A_PNG, 'img/deep.png': DEEP, '图 片.png': HAN });
});

// The rendered HTML as a detached element tree.
function render(text) {
  const holder = document.createElement('article');
  holder.innerHTML = renderMarkdown(text);
  return holder;
}

test('math extraction: placeholders and the "$" rules', async (t) => {
  const cases = [
    { name: 'display formulas are numbered first', text: '$a$ and $$b$$', md: '%%M1%% and %%M0%%',
      m: [{ k: '%%M0%%', c: 'b', d: 1 }, { k: '%%M1%%', c: 'a', d: 0 }] },
    { name: 'sources are trimmed; display math spans lines', text: '$$\n x^2 \n$$', md: '%%M0%%',
      m: [{ k: '%%M0%%', c: 'x^2', d: 1 }] },
    { name: 'prices pair up as one shortest formula', text: 'costs $5 and $10', md: 'costs %%M0%%10',
      m: [{ k: '%%M0%%', c: '5 and', d: 0 }] },
    { name: 'escaped dollars find no closing "$"', text: '\\$5 and \\$6', md: '\\$5 and \\$6', m: [] },
    { name: 'an escaped dollar inside a formula belongs to it', text: '$a\\$b$', md: '%%M0%%',
      m: [{ k: '%%M0%%', c: 'a\\$b', d: 0 }] },
    { name: 'inline math may span lines', text: '$a\nb$', md: '%%M0%%', m: [{ k: '%%M0%%', c: 'a\nb', d: 0 }] },
    { name: 'a lone dollar is text', text: 'a $ b', md: 'a $ b', m: [] },
    { name: 'code fences are left as written', text: '```\necho $HOME $PATH\n```', md: '```\necho $HOME $PATH\n```', m: [] },
    { name: 'the counter restarts on every call', text: '$x$', md: '%%M0%%', m: [{ k: '%%M0%%', c: 'x', d: 0 }] },
  ];
  for (const c of cases) {
    await t.test(c.name, () => assert.deepEqual(extractMath(c.text), { md: c.md, m: c.m }));
  }
});

test('eleven formulas: each placeholder receives its own formula only', () => {
  const sources = Array.from({ length: 11 }, (_, i) => `x_{${i}}`);
  const article = render(sources.map((s) => `$${s}$`).join(' '));
  const typeset = [...article.querySelectorAll('annotation')].map((a) => a.textContent);
  assert.deepEqual(typeset, sources);
  assert.doesNotMatch(article.innerHTML, /%%M/);
});

test('a placeholder written in the document shows the first formula as well', () => {
  const article = render('text %%M0%% and $y$');
  assert.deepEqual([...article.querySelectorAll('annotation')].map((a) => a.textContent), ['y', 'y']);
});

test('a formula\'s output is never filled with another formula', () => {
  const article = render('$\\text{\\%\\%M1\\%\\%}$ and $y$ and %%M7%%');
  assert.equal(article.querySelectorAll('annotation').length, 2);
  assert.match(article.querySelector('.katex-html').textContent, /%%M1%%/);
  assert.match(article.textContent, /and %%M7%%$/m);
});

test('dollar signs in a code fence stay code', () => {
  const code = render('```bash\necho $HOME $PATH\n```').querySelector('pre code');
  assert.equal(code.querySelector('annotation'), null);
  assert.equal(code.textContent, 'echo $HOME $PATH');
});

test('heading ids', async (t) => {
  const cases = [
    ['Hello, World!', 'hello-world'],
    ['你好 世界', '你好-世界'],
    ['こんにちは', ''],
    ['Q&A', 'q-amp-a'],
    ["What's new", 'what-39-s-new'],
    ['Euler $e^{i\\pi}$', 'euler-m0'],
    ['**Bold** and `code`', 'bold-and-code'],
    ['Title', 'title'],
    ['Images', 'images'],
    ['snake_case  --  x', 'snake_case-x'],
    ['&copy; 2024', 'copy-2024'],
    ['&#x41;BC &#65;', 'x41-bc-65'],
    ['a &foo; b', 'a-foo-b'],
    ["Tom \\& Jerry\\'s", 'tom-amp-jerry-39-s'],
    ["`it's` <b>bold</b>", 'it-39-s-bold'],
    ["[link's](https://example.com) ![pic's](a.png)", 'link-39-s'],
  ];
  for (const [heading, id] of cases) {
    await t.test(heading, () => {
      const h = render(`## ${heading}`).querySelector('h2');
      assert.equal(h.getAttribute('id'), id);
    });
  }
  await t.test('duplicates are not made unique; levels map to tags', () => {
    const article = render('# Intro\n\n###### Intro');
    assert.deepEqual([...article.querySelectorAll('h1, h6')].map((h) => `${h.tagName}#${h.id}`), ['H1#intro', 'H6#intro']);
  });
});

test('code blocks: header, label, classes', async (t) => {
  const cases = [
    { name: 'known language', text: '```js\nconst a = 1;\n```', label: 'js', classes: ['hljs', 'language-js'],
      highlighted: true },
    { name: 'info string naming no language', text: '```js title\nconst a = 1;\n```', label: 'js title',
      classes: ['hljs', 'language-js', 'title'], highlighted: true },
    { name: 'unknown language', text: '```nolang\nSELECT 1;\n```', label: 'nolang', classes: ['hljs', 'language-nolang'],
      highlighted: true },
    { name: 'fence without info', text: '```\nint main() { return 0; }\n```', label: null, classes: ['hljs'],
      highlighted: true },
    { name: 'indented block', text: 'para\n\n    x = 1\n', label: null, classes: ['hljs'], highlighted: null },
    { name: 'markup in the info string stays text', text: '```a<b>"\nx\n```', label: 'a<b>"',
      classes: ['hljs', 'language-a<b>"'], highlighted: null },
  ];
  for (const c of cases) {
    await t.test(c.name, () => {
      const pre = render(c.text).querySelector('pre');
      const [header, code] = pre.children;
      assert.equal(pre.children.length, 2);
      assert.equal(header.className, 'code-hdr');
      const label = header.querySelector('span');
      assert.equal(label ? label.textContent : null, c.label);
      assert.deepEqual([...header.children].map((e) => e.tagName), c.label === null ? ['BUTTON'] : ['SPAN', 'BUTTON']);
      assert.equal(header.querySelector('button').textContent, 'Copy');
      assert.equal(code.tagName, 'CODE');
      assert.deepEqual([...code.classList], c.classes);
      if (c.highlighted) assert.ok(code.querySelector('[class^="hljs-"]'), 'token spans present');
    });
  }
  await t.test('exact markup, with no white space between the parts', () => {
    assert.equal(codeBlockHtml('x', 'text'),
      '<pre><div class="code-hdr"><span>text</span><button>Copy</button></div>'
      + '<code class="hljs language-text">x</code></pre>');
  });
});

test('a highlighter failure shows the code escaped and unhighlighted', (t) => {
  t.mock.method(hljs, 'highlightAuto', () => { throw new Error('boom'); });
  const code = render('```\n<b>x</b> & y\n```').querySelector('pre code');
  assert.equal(code.textContent, '<b>x</b> & y');
  assert.equal(code.children.length, 0);
});

test('inline code and block quotes', () => {
  const article = render('`a<b`\n\n> quoted *text*');
  assert.equal(article.querySelector('p > code').outerHTML, '<code>a&lt;b</code>');
  assert.equal(parseMarkdown('> q'), '<blockquote><p>q</p>\n</blockquote>');
  assert.equal(article.querySelector('blockquote em').textContent, 'text');
});

test('Markdown images resolve through the asset map', async (t) => {
  const cases = [
    ['./img/Logo.PNG', LOGO, 'last segment, any letter case'],
    ['C:\\pics\\a.png', A_PNG, 'backslashes become slashes'],
    ['./a.png', A_PNG, 'leading "./"'],
    ['./img/deep.png', DEEP, 'path without "./" (after the last segment)'],
    ['HTTP://example.com/a.png', A_PNG, 'a capitalised scheme counts as local'],
    ['https://example.com/a.png', 'https://example.com/a.png', 'web address stays'],
    ['data:image/png;base64,Wg==', 'data:image/png;base64,Wg==', 'data URL stays'],
    ['pics/missing.png', 'pics/missing.png', 'unknown name stays as written'],
    ['<./图 片.png>', HAN, 'a name with spaces and Han characters, as written'],
  ];
  for (const [address, src, name] of cases) {
    await t.test(name, () => {
      const img = render(`![pic](${address})`).querySelector('img');
      assert.equal(img.getAttribute('src'), src);
    });
  }
  await t.test('attribute order and escaping', () => {
    assert.equal(imageHtml('logo.png', 'a & b', "Tom & Jerry's"),
      `<img src="${LOGO}" alt="Tom &amp; Jerry's" title="a &amp; b" loading="lazy">`);
    assert.equal(imageHtml('x.png', null, '"q"'), '<img src="x.png" alt="&quot;q&quot;" loading="lazy">');
  });
  await t.test('alt and title show the written text once escaped', () => {
    const img = render('![Tom & Jerry\'s <pic>](a.png "a & b")').querySelector('img');
    assert.equal(img.getAttribute('alt'), "Tom & Jerry's <pic>");
    assert.equal(img.getAttribute('title'), 'a & b');
  });
});

test('raw HTML images resolve by their src attribute', async (t) => {
  const cases = [
    ['<img alt="a.png" src="a.png">', `<img alt="a.png" src="${A_PNG}">`, 'src replaced, alt left alone'],
    ["<img src='./pics/LOGO.png' />", `<img src='${LOGO}' />`, 'single quotes, path and case'],
    ['<IMG class="x" SRC="a.png">', `<IMG class="x" SRC="${A_PNG}">`, 'tag and attribute in capitals'],
    ['<img alt=\'src="a.png"\' src="none.png">', '<img alt=\'src="a.png"\' src="none.png">', 'src named in another value'],
    ['<img data-src="a.png">', '<img data-src="a.png">', 'no src attribute'],
    ['<img src="https://h/a.png">', '<img src="https://h/a.png">', 'web address skipped'],
    ['<img src="blob:quirn://x/1">', '<img src="blob:quirn://x/1">', 'object URL skipped'],
    ['<img src="gone.png">', '<img src="gone.png">', 'miss leaves the tag'],
  ];
  for (const [html, expected, name] of cases) {
    await t.test(name, () => assert.equal(resolveImageAssets(html), expected));
  }
});

test('typesetting and its two failure forms', async (t) => {
  await t.test('a parse error is shown in KaTeX\'s error form', () => {
    const article = render('before $\\frac{1}{$ after $x$');
    const error = article.querySelector('.katex-error');
    assert.equal(error.tagName, 'SPAN');
    assert.equal(error.textContent, '\\frac{1}{');
    assert.match(error.getAttribute('title'), /KaTeX parse error/);
    assert.match(error.getAttribute('style'), /color:\s*#cc0000/);
    assert.equal(article.querySelectorAll('.katex').length, 1, 'the other formula is typeset');
    assert.match(article.textContent, /^before .* after /);
  });
  await t.test('any other typesetting failure shows the escaped source in the error colour', () => {
    const html = renderMath('<p>%%M0%%</p>', [{ k: '%%M0%%', c: '\\ce{\\bond{x}} <b>', d: 0 }]);
    assert.equal(html, '<p><code style="color:var(--red)">\\ce{\\bond{x}} &lt;b&gt;</code></p>');
  });
  await t.test('chemistry and display mode', () => {
    const article = render('$$\\ce{2H2 + O2 -> 2H2O}$$ and $\\pu{123 kJ/mol}$');
    assert.equal(article.querySelectorAll('.katex-display .katex').length, 1);
    assert.equal(article.querySelectorAll('.katex').length, 2);
    assert.equal(article.querySelector('.katex-error'), null);
  });
  await t.test('replacement text is taken literally', () => {
    const html = renderMath('%%M0%%|%%M0%%', [{ k: '%%M0%%', c: '\\text{$&}', d: 0 }]);
    assert.equal(html.split('|')[0], html.split('|')[1]);
  });
});

test('sanitising keeps the document and removes script', async (t) => {
  const cases = [
    { name: 'script blocks go', text: 'a\n\n<script>window.bad = 1</script>\n\nb',
      check: (a) => assert.equal(a.querySelector('script'), null) },
    { name: 'onerror goes, the image stays', text: '<img src="a.png" onerror="bad()">',
      check: (a) => {
        const img = a.querySelector('img');
        assert.equal(img.getAttribute('src'), A_PNG);
        assert.equal(img.hasAttribute('onerror'), false);
      } },
    { name: 'javascript: links lose their address, keep their text', text: '[go](javascript:bad())',
      check: (a) => {
        assert.equal(a.querySelector('a').textContent, 'go');
        assert.equal(a.querySelector('a').hasAttribute('href'), false);
      } },
    { name: 'ids naming document properties are kept', text: '# Title\n\n## Images\n\n<div id="cookie">c</div>',
      check: (a) => assert.deepEqual([...a.querySelectorAll('[id]')].map((e) => e.id), ['title', 'images', 'cookie']) },
    { name: 'names that would shadow document members go', text: '<img name="cookie" src="a.png"><a name="top">t</a>',
      check: (a) => {
        assert.equal(a.querySelector('img').hasAttribute('name'), false);
        assert.equal(a.querySelector('a').getAttribute('name'), 'top');
      } },
    { name: 'style, class and align pass', text: '<div align="center" class="c" style="color: red">x</div>',
      check: (a) => assert.equal(a.querySelector('div').outerHTML, '<div align="center" class="c" style="color: red">x</div>') },
    { name: 'task-list boxes pass', text: '- [x] done\n- [ ] open',
      check: (a) => assert.deepEqual([...a.querySelectorAll('input[type=checkbox]')].map((i) => [i.checked, i.disabled]),
        [[true, true], [false, true]]) },
    { name: 'data: and blob: images pass', text: '![d](data:image/png;base64,Wg==) <img src="blob:quirn://localhost/7">',
      check: (a) => assert.deepEqual([...a.querySelectorAll('img')].map((i) => i.getAttribute('src')),
        ['data:image/png;base64,Wg==', 'blob:quirn://localhost/7']) },
    { name: 'blob: addresses pass for images only', text: '<a href="blob:quirn://localhost/7">b</a>',
      check: (a) => assert.equal(a.querySelector('a').hasAttribute('href'), false) },
    { name: 'the code header and its button pass', text: '```py\nx\n```',
      check: (a) => assert.equal(a.querySelector('pre > .code-hdr > button').textContent, 'Copy') },
    { name: 'a leading style element is kept', text: '<style>.x{color:red}</style>\n\ntext',
      check: (a) => assert.equal(a.querySelector('style').textContent, '.x{color:red}') },
    { name: 'GFM tables, no <br> for single line breaks', text: '| a |\n|---|\n| 1 |\n\nx\ny',
      check: (a) => {
        assert.equal(a.querySelector('td').textContent, '1');
        assert.equal(a.querySelector('br'), null);
      } },
  ];
  for (const c of cases) await t.test(c.name, () => c.check(render(c.text)));
});

// Both sides go through the same HTML parse, so they are compared by the DOM they make.
function katexParts(html) {
  const holder = document.createElement('div');
  holder.innerHTML = html;
  const part = (selector) => [...holder.querySelectorAll(selector)].map((e) => e.outerHTML).join('');
  return { visible: part('.katex-html'), mathml: part('.katex-mathml'), all: holder.innerHTML };
}

test('KaTeX HTML, MathML and SVG output passes the sanitiser unchanged', async (t) => {
  const formulas = [
    ['\\frac{a}{b} + \\sqrt[3]{x^2}', false],
    ['\\sum_{i=0}^{n} i^2 = \\int_0^1 f(x)\\,dx', true],
    ['\\begin{pmatrix} a & b \\\\ c & d \\end{pmatrix}', true],
    ['\\begin{aligned} x &= 1 \\\\ y &= 2 \\end{aligned}', true],
    ['\\begin{array}{c|c} 1 & 2 \\\\ \\hline 3 & 4 \\end{array}', true],
    ['\\overrightarrow{AB} \\widehat{xyz} \\underbrace{a+b}_{c}', false],
    ['\\xrightarrow[under]{over} \\xleftrightarrow{x}', false],
    ['\\cancel{x} \\boxed{y} \\color{red}{z} \\textcolor{#0a0}{w}', false],
    ['\\left( \\frac{1}{2} \\right] \\Bigg\\{ \\mathbb{R} \\mathcal{L} \\operatorname{sgn}', false],
    ['\\not= \\phantom{x} \\mathrlap{y} \\text{plain text}', false],
    ['E = mc^2 \\tag{1}', true],
    ['\\ce{2H2 + O2 -> 2H2O}', true],
    ['\\ce{A <=>[\\Delta] B} \\ce{Fe^{2+}} \\ce{SO4^2-}', false],
    ['\\pu{123 kJ//mol}', false],
    ['\\href{https://example.com}{link} \\htmlClass{c}{x} \\htmlStyle{color: red}{y}', false],
  ];
  for (const [source, displayMode] of formulas) {
    await t.test(source, () => {
      const html = katex.renderToString(source, { displayMode, throwOnError: false, trust: true });
      assert.doesNotMatch(html, /katex-error/);
      assert.equal(katexParts(sanitizeHtml(html)).all, katexParts(html).all);
    });
  }
  // KaTeX nests layout elements inside <mo> for stacked relations. The HTML parser makes
  // those HTML elements with MathML names, which the sanitiser drops as namespace
  // confusion; the visible rendering and the TeX annotation are untouched.
  await t.test('stacked relations keep their visible rendering', () => {
    const html = katex.renderToString('\\overset{!}{=} \\stackrel{def}{=}', { throwOnError: false, trust: true });
    const before = katexParts(html);
    const after = katexParts(sanitizeHtml(html));
    assert.equal(after.visible, before.visible);
    assert.match(after.mathml, /<annotation encoding="application\/x-tex">\\overset\{!\}\{=\} \\stackrel\{def\}\{=\}<\/annotation>/);
  });
});

test('a parser failure leaves renderMarkdown as an exception', (t) => {
  t.mock.method(markdownEngine, 'render', () => { throw new Error('parser broke'); });
  assert.throws(() => renderMarkdown('# x'), /parser broke/);
});
