// The host and the page open the same files: the page's list of Markdown and image
// endings is the host's, read from its source, and the page's name tests follow it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { installShellPage } from './support/shell-page.js';

installShellPage();
const { MARKDOWN_EXTENSIONS, IMAGE_EXTENSIONS } = await import('../../web/scripts/shell/file-extensions.js');
const { isMarkdownFile, isImageFile } = await import('../../web/scripts/shell/helpers.js');
const { OPEN_FILTERS } = await import('../../web/scripts/documents/open-files.js');

const hostSource = readFileSync(new URL('../../src/main/commands/file_types.cpp', import.meta.url), 'utf8');

// The quoted strings of one constant of the host's source, in order.
function hostStrings(name) {
  const body = hostSource.match(new RegExp(`\\b${name}\\s*=\\s*\\{+([^;]*?)\\}+;`, 's'));
  assert.ok(body, `${name} not found in file_types.cpp`);
  return [...body[1].matchAll(/"([^"]*)"/g)].map((m) => m[1]);
}
const withoutDot = (endings) => endings.map((ending) => ending.replace(/^\./, ''));

const lists = [
  { what: 'Markdown', page: MARKDOWN_EXTENSIONS, host: 'kMarkdownEndings', isKind: isMarkdownFile, other: isImageFile },
  { what: 'image', page: IMAGE_EXTENSIONS, host: 'kImageEndings', isKind: isImageFile, other: isMarkdownFile },
];

for (const { what, page, host, isKind, other } of lists) {
  test(`the page's ${what} endings are the host's`, () => {
    const hostEndings = hostStrings(host);
    assert.ok(hostEndings.every((ending) => ending.startsWith('.')), `${host}: ${hostEndings}`);
    assert.deepEqual([...page].sort(), withoutDot(hostEndings).sort());
    assert.equal(new Set(page).size, page.length, 'no ending twice');
  });

  test(`the page's ${what} name test follows the list, in any case and only at the end`, () => {
    for (const extension of page) {
      for (const name of [`a.${extension}`, `A.${extension.toUpperCase()}`, `dir.x/b c.${extension}`]) {
        assert.equal(isKind(name), true, name);
        assert.equal(other(name), false, name);
      }
      assert.equal(isKind(`a.${extension}.bak`), false);
      assert.equal(isKind(`a${extension}`), false);
    }
  });
}

test('every image ending has a MIME type in the host, so its data URL is an image', () => {
  const mimeEndings = hostStrings('kMimeTypes').filter((text) => text.startsWith('.'));
  assert.deepEqual(withoutDot(mimeEndings).sort(), [...IMAGE_EXTENSIONS].sort());
});

test('the open dialog offers the lists, images without icons', () => {
  const byName = Object.fromEntries(OPEN_FILTERS.map((filter) => [filter.name, filter.extensions]));
  assert.deepEqual(byName.Markdown, [...MARKDOWN_EXTENSIONS]);
  assert.deepEqual(byName.Image, IMAGE_EXTENSIONS.filter((extension) => extension !== 'ico'));
});
