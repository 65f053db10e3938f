import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { Blob } from 'node:buffer';
import { detectEncoding, decodeFile } from '../../web/scripts/documents/decode.js';

const fixture = (name) => readFileSync(new URL(`./fixtures/${name}`, import.meta.url));
const fileOf = (bytes) => new Blob([Uint8Array.from(bytes)]);
const ascii = (s) => [...s].map((c) => c.charCodeAt(0));

test('byte cases: label and decoded text', async (t) => {
  const cases = [
    { name: 'printable ASCII', bytes: ascii('# Title\nplain words'), label: 'utf-8', text: '# Title\nplain words' },
    { name: 'empty file', bytes: [], label: 'utf-8', text: '' },
    { name: 'two GBK ideographs (gb2312 ties and loses)', bytes: [0xc4, 0xe3, 0xba, 0xc3], label: 'gbk', text: '你好' },
    { name: 'UTF-8 Chinese beats its GBK misreading', bytes: [0xe4, 0xbd, 0xa0, 0xe5, 0xa5, 0xbd], label: 'utf-8', text: '你好' },
    { name: 'UTF-8 byte-order mark', bytes: [0xef, 0xbb, 0xbf, 0x61, 0x62], label: 'utf-8', text: 'ab' },
    { name: 'UTF-16LE byte-order mark', bytes: [0xff, 0xfe, 0x41, 0x00, 0x2d, 0x4e], label: 'utf-16le', text: 'A中' },
    { name: 'UTF-16BE byte-order mark', bytes: [0xfe, 0xff, 0x00, 0x41, 0x4e, 0x2d], label: 'utf-16be', text: 'A中' },
    { name: 'UTF-16LE mark with an odd byte count', bytes: [0xff, 0xfe, 0x41, 0x00, 0x42], label: 'utf-16le',
      decodedLabel: 'utf-8', text: '\ufffd\ufffdA\u0000B' },
    { name: 'clean only where every decoding scores 0', bytes: [0x80], label: 'utf-8', text: '\ufffd' },
    { name: 'no candidate decodes cleanly', bytes: [0x61, 0xfe, 0x0a], label: 'utf-8', text: 'a\ufffd\n' },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      assert.equal(detectEncoding(Uint8Array.from(c.bytes)), c.label);
      const decoded = await decodeFile(fileOf(c.bytes));
      assert.deepEqual(decoded, { text: c.text, encoding: c.decodedLabel ?? c.label });
    });
  }
});

test('detectEncoding takes an ArrayBuffer as well as a byte view', () => {
  const bytes = Uint8Array.from([0x00, 0xc4, 0xe3, 0xba, 0xc3]);
  assert.equal(detectEncoding(bytes.buffer), detectEncoding(bytes));
  assert.equal(detectEncoding(bytes.subarray(1)), 'gbk');
});

// Real text in legacy and UTF-8 encodings; each must decode back to its UTF-8 original.
// Korean and Japanese written with full-width characters are also valid GBK, all ideographs:
// the Korean reading wins by its spaces between words, the Japanese one by its kana.
test('real samples get their own label and their original text', async (t) => {
  const samples = [
    { file: 'zh-hans.gbk.md', original: 'zh-hans.utf8.md', label: 'gbk' },
    { file: 'zh-hant.big5.md', original: 'zh-hant.utf8.md', label: 'big5' },
    { file: 'ko.euc-kr.md', original: 'ko.utf8.md', label: 'euc-kr' },
    { file: 'ja.shift_jis.md', original: 'ja.utf8.md', label: 'shift_jis' },
    { file: 'ja-halfwidth.shift_jis.md', original: 'ja-halfwidth.utf8.md', label: 'shift_jis' },
    ...['zh-hans', 'zh-hant', 'ko', 'ja', 'ja-halfwidth'].map((lang) => (
      { file: `${lang}.utf8.md`, original: `${lang}.utf8.md`, label: 'utf-8' })),
  ];
  for (const s of samples) {
    await t.test(s.file, async () => {
      const bytes = fixture(s.file);
      assert.equal(detectEncoding(bytes), s.label);
      const decoded = await decodeFile(fileOf(bytes));
      assert.deepEqual(decoded, { text: fixture(s.original).toString('utf8'), encoding: s.label });
    });
  }
});

// GBK keeps kana on a row where Big5 has common characters: they must not count there.
test('short Big5 text whose GBK reading holds a katakana stays Big5', () => {
  assert.equal(detectEncoding(Uint8Array.from([0xa5, 0xd8, 0xbf, 0xfd])), 'big5'); // 目錄
});

test('decodeFile fails only when the bytes cannot be read', async () => {
  const unreadable = { arrayBuffer: () => Promise.reject(new Error('NotReadableError')) };
  await assert.rejects(decodeFile(unreadable), /NotReadableError/);
});
