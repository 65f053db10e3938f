// Draws the application's mark (a white "Q" ring with a tail on an orange rounded
// square) at every size the program ships, so the icons, the page logo and the
// window icon always match. Run by hand when the mark changes; outputs are committed.
import { deflateSync } from 'node:zlib';
import { writeFileSync, mkdirSync } from 'node:fs';

const ORANGE = [0xf2, 0x6b, 0x1d];

function coverage(size, px, py) {
  // 4x4 supersampling of the shape's signed distances.
  let bg = 0, fg = 0;
  for (let sy = 0; sy < 4; sy++) {
    for (let sx = 0; sx < 4; sx++) {
      const x = (px + (sx + 0.5) / 4) / size;
      const y = (py + (sy + 0.5) / 4) / size;
      const r = 0.2;
      const dx = Math.max(Math.abs(x - 0.5) - (0.5 - r), 0);
      const dy = Math.max(Math.abs(y - 0.5) - (0.5 - r), 0);
      if (Math.hypot(dx, dy) > r) continue;
      bg++;
      const d = Math.hypot(x - 0.47, y - 0.47);
      const ring = d > 0.19 && d < 0.29;
      // tail: a thick segment from the ring towards the lower right
      const tx = x - 0.6, ty = y - 0.6;
      const along = (tx + ty) / Math.SQRT2;
      const across = Math.abs(tx - ty) / Math.SQRT2;
      const tail = along > -0.04 && along < 0.17 && across < 0.05;
      if (ring || tail) fg++;
    }
  }
  return { bg: bg / 16, fg: fg / 16 };
}

function rgba(size) {
  const out = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      const { bg, fg } = coverage(size, x, y);
      const i = (y * size + x) * 4;
      const t = bg > 0 ? fg / bg : 0;
      out[i] = Math.round(ORANGE[0] + (255 - ORANGE[0]) * t);
      out[i + 1] = Math.round(ORANGE[1] + (255 - ORANGE[1]) * t);
      out[i + 2] = Math.round(ORANGE[2] + (255 - ORANGE[2]) * t);
      out[i + 3] = Math.round(255 * bg);
    }
  }
  return out;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4); crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}
function png(size) {
  const pixels = rgba(size);
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) pixels.copy(raw, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(size, 0); ihdr.writeUInt32BE(size, 4);
  ihdr[8] = 8; ihdr[9] = 6;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0)),
  ]);
}

const root = new URL('..', import.meta.url).pathname;
writeFileSync(`${root}web/public/logo.png`, png(256));
mkdirSync(`${root}manifest/icons`, { recursive: true });
for (const s of [16, 24, 32, 48, 64, 128, 256]) writeFileSync(`${root}manifest/icons/${s}x${s}.png`, png(s));
writeFileSync(`${root}manifest/icons/window-icon-32.rgba`, rgba(32));
