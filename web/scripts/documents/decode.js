// Decoding of file objects that reach the page without a path (browser-mode opens,
// dropped files). Files opened through the host are decoded by the host instead.

// Tried in this order; on equal scores the earlier one stays.
const CANDIDATES = ['gbk', 'gb2312', 'big5', 'euc-kr', 'shift_jis', 'utf-8'];

// Plain ASCII decodes the same in every candidate, so UTF-8 needs this edge to win.
const UTF8_BONUS = 0.5;

function toBytes(data) {
  if (data instanceof Uint8Array) return data;
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  return new Uint8Array(data);
}

function startsWith(bytes, prefix) {
  if (bytes.length < prefix.length) return false;
  return prefix.every((b, i) => bytes[i] === b);
}

const isHangulSyllable = (c) => c >= 0xac00 && c <= 0xd7af;
const isKana = (c) => c >= 0x3040 && c <= 0x30ff;

// Kana count only where Shift_JIS reads them. Japanese misread as GBK turns every kana, and
// its punctuation too, into an ideograph, so Shift_JIS needs this edge to win; but GBK and
// EUC-KR keep kana on rows that ordinary Big5 text lands on, so there they count nothing.
const SHIFT_JIS_KANA_WEIGHT = 4;

function codeUnitWeight(c, label) {
  if (c >= 0x4e00 && c <= 0x9fff) return 3;
  if (isHangulSyllable(c)) return 3;
  if (isKana(c)) return label === 'shift_jis' ? SHIFT_JIS_KANA_WEIGHT : 0;
  if ((c >= 0x3000 && c <= 0x303f) || (c >= 0xff00 && c <= 0xffef)) return 2;
  if (c >= 0x20 && c <= 0x7e) return 1;
  if (c === 0xfffd) return -10;
  return 0;
}

// EUC-KR Hangul bytes are GBK ideographs one for one, so the two readings of Korean score
// alike syllable by syllable (as do those of short Chinese like "你好"). Korean puts spaces
// between words, Chinese does not: a space between two Hangul syllables counts extra.
const KOREAN_WORD_SPACE_BONUS = 1;

function averageScore(text, label) {
  let sum = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    sum += codeUnitWeight(c, label);
    if (c === 0x20 && i > 0 && isHangulSyllable(text.charCodeAt(i - 1))
      && isHangulSyllable(text.charCodeAt(i + 1))) {
      sum += KOREAN_WORD_SPACE_BONUS;
    }
  }
  return sum / (text.length || 1);
}

function decodeStrict(label, bytes) {
  return new TextDecoder(label, { fatal: true }).decode(bytes);
}

export function detectEncoding(data) {
  const bytes = toBytes(data);
  if (startsWith(bytes, [0xef, 0xbb, 0xbf])) return 'utf-8';
  if (startsWith(bytes, [0xff, 0xfe])) return 'utf-16le';
  if (startsWith(bytes, [0xfe, 0xff])) return 'utf-16be';

  let best = 'utf-8';
  let bestScore = 0;
  for (const label of CANDIDATES) {
    let text;
    try {
      text = decodeStrict(label, bytes);
    } catch {
      // Malformed for this encoding, or a label this web view cannot decode.
      continue;
    }
    let score = averageScore(text, label);
    if (label === 'utf-8') score += UTF8_BONUS;
    if (score > bestScore) {
      bestScore = score;
      best = label;
    }
  }
  return best;
}

export async function decodeFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const encoding = detectEncoding(bytes);
  try {
    return { text: decodeStrict(encoding, bytes), encoding };
  } catch {
    return { text: new TextDecoder('utf-8').decode(bytes), encoding: 'utf-8' };
  }
}
