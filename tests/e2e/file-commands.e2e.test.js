// The file commands as the page calls them through the bridge, on real files.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, readFileSync, symlinkSync, existsSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startApp } from './lib/harness.js';

// A few lines of Simplified Chinese, in GBK and as the text it must decode to.
const fixtures = join(dirname(fileURLToPath(import.meta.url)), '..', 'cpp', 'fixtures', 'encodings');
const GBK_NOTES = readFileSync(join(fixtures, 'zh-hans.gbk.txt'));
const NOTES_TEXT = readFileSync(join(fixtures, 'zh-hans.utf-8.txt'), 'utf8');
const PNG_1X1 = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

describe('file commands through the bridge', () => {
  let app;
  let dir;
  before(async () => {
    app = await startApp();
    dir = join(app.workDir, 'docs');
    mkdirSync(join(dir, 'sub.md'), { recursive: true });
    writeFileSync(join(dir, 'b.md'), '# B\n');
    writeFileSync(join(dir, 'A.md'), '# A\n');
    writeFileSync(join(dir, 'notes.TXT'), GBK_NOTES);
    writeFileSync(join(dir, 'Pic.PNG'), PNG_1X1);
    writeFileSync(join(dir, 'x.pdf'), '%PDF-1.4');
    symlinkSync(join(dir, 'gone.md'), join(dir, 'broken.md'));
  });
  after(async () => { await app.quit(); });

  test('read_file decodes text by its detected encoding and answers images as data URLs', async () => {
    const text = await app.invoke('read_file', { filePath: join(dir, 'notes.TXT') });
    assert.deepEqual(text, {
      ok: true, value: { content: NOTES_TEXT, name: 'notes.TXT', size: GBK_NOTES.length, encoding: 'GBK' },
    });
    const image = await app.invoke('read_file', { filePath: join(dir, 'Pic.PNG') });
    assert.equal(image.value.name, 'Pic.PNG');
    assert.equal(image.value.content, `data:image/png;base64,${PNG_1X1.toString('base64')}`);
    assert.equal('encoding' in image.value, false);
  });

  test('read_file of a missing file answers an error record, not a rejection', async () => {
    const missing = await app.invoke('read_file', { filePath: join(dir, 'missing.md') });
    assert.deepEqual(missing, {
      ok: true, value: { content: '', name: '', size: 0, error: 'No such file or directory (os error 2)' },
    });
    const bad = await app.invoke('read_file', {});
    assert.equal(bad.ok, false);
    assert.match(bad.error, /^invalid args `filePath` for command `read_file`/);
  });

  test('read_dir lists documents and images in order and skips the rest', async () => {
    const { ok, value } = await app.invoke('read_dir', { dirPath: dir });
    assert.ok(ok);
    assert.deepEqual(value.md_files.map((f) => [f.name, f.path, f.encoding]), [
      ['A.md', `${dir}/A.md`, 'UTF-8'],
      ['b.md', `${dir}/b.md`, 'UTF-8'],
      ['notes.TXT', `${dir}/notes.TXT`, 'GBK'],
    ]);
    assert.equal(value.md_files[2].content, NOTES_TEXT);
    assert.deepEqual(value.img_files.map((f) => f.name), ['pic.png']);
    assert.match(value.img_files[0].data_url, /^data:image\/png;base64,/);
    assert.equal('error' in value, false);
  });

  test('write_file writes UTF-8 and reports failures without losing anything', async () => {
    const target = join(dir, 'written.md');
    assert.deepEqual(await app.invoke('write_file', { filePath: target, content: 'ä\n' }),
      { ok: true, value: { content: '', name: 'written.md', size: 3 } });
    assert.equal(readFileSync(target, 'utf8'), 'ä\n');
    // The parent is a regular file: the write must fail, even as root.
    const failed = await app.invoke('write_file', { filePath: join(dir, 'b.md', 'x.md'), content: 'x' });
    assert.deepEqual(failed, { ok: true, value: { content: '', name: '', size: 0, error: 'Not a directory (os error 20)' } });
    assert.equal(readFileSync(join(dir, 'b.md'), 'utf8'), '# B\n');
  });

  test('write_binary_file decodes strict Base64 and refuses anything else untouched', async () => {
    const target = join(dir, 'bytes.bin');
    assert.deepEqual(await app.invoke('write_binary_file', { filePath: target, dataB64: 'QUJD' }),
      { ok: true, value: { content: '', name: 'bytes.bin', size: 3 } });
    assert.equal(readFileSync(target, 'utf8'), 'ABC');
    const refused = await app.invoke('write_binary_file', { filePath: join(dir, 'never.bin'), dataB64: 'QU JD' });
    assert.match(refused.value.error, /^Invalid symbol 32, offset 2\.$/);
    assert.equal(existsSync(join(dir, 'never.bin')), false);
  });
});
