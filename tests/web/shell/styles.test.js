import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';

const stylesDir = new URL('../../../web/styles/', import.meta.url);
const read = (name) => readFileSync(new URL(name, stylesDir), 'utf8');
const require = createRequire(import.meta.url);

function fontFaces(css) {
  return [...css.matchAll(/@font-face\s*{([^}]*)}/g)].map(([, body]) => {
    const field = (name) => body.match(new RegExp(`${name}:\\s*([^;]+);`))[1].trim();
    return {
      family: field('font-family').replace(/'/g, ''),
      style: field('font-style'),
      weight: Number(field('font-weight')),
      display: field('font-display'),
      url: body.match(/url\('([^']+)'\)/)[1],
    };
  });
}

test('every font face is a packaged file of the page\'s families and weights', () => {
  const faces = fontFaces(read('fonts.css'));
  const expected = {
    'Instrument Serif': ['normal 400', 'italic 400'],
    Nunito: ['normal 400', 'normal 500', 'normal 600', 'normal 700'],
    'DM Sans': [300, 400, 500, 600, 700].flatMap((w) => [`normal ${w}`, `italic ${w}`]),
    'JetBrains Mono': ['normal 400', 'normal 500'],
  };
  const found = {};
  for (const face of faces) {
    assert.equal(face.display, 'swap', face.url);
    assert.ok(!/^(https?:)?\/\//.test(face.url), face.url);
    assert.ok(existsSync(require.resolve(face.url)), face.url);
    (found[face.family] ||= new Set()).add(`${face.style} ${face.weight}`);
  }
  for (const [family, variants] of Object.entries(expected)) {
    assert.deepEqual([...found[family]].sort(), [...variants].sort(), family);
  }
  assert.deepEqual(Object.keys(found).sort(), Object.keys(expected).sort());
});

test('no style of the shell fetches anything from another origin', () => {
  for (const name of readdirSync(stylesDir).filter((n) => n.endsWith('.css'))) {
    assert.doesNotMatch(read(name), /url\(\s*['"]?(https?:)?\/\//, name);
    assert.doesNotMatch(read(name), /@import/, name);
  }
});
