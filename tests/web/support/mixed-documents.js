// Large generated Markdown documents mixing every construct the reader shows: headings
// (with apostrophes, ampersands and formula placeholders), nested lists, task lists,
// tables, fenced and indented code, block quotes, links, images, emphasis and raw HTML.
// A seeded generator makes the same text on every run.

function generator(seed) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

const WORDS = ('reader outline formula table image code quote list heading search match tab window theme '
  + 'export font size line paragraph link address encoding 读者 目录 公式 표 画像').split(' ');
const LANGUAGES = ['js', 'python', 'bash', 'json', 'c++', 'text', 'js title="x.js"', ''];
const CODE = ['const a = [1, 2, 3].map((x) => x * 2);\nconsole.log(a);', 'def f(x):\n    return x ** 2\n\nprint(f(3))',
  'echo "$HOME" && ls -l | wc -l', '{ "a": [1, 2], "b": null }', '#include <vector>\nint main() { return 0; }',
  'plain <text> & "quotes"'];
const INLINE = [
  (w) => `*${w}*`, (w) => `**${w}**`, (w) => `***${w}***`, (w) => `_${w}_`, (w) => `~~${w}~~`, (w) => `\`${w} <b>\``,
  (w) => `[${w}](https://example.com/${w}?a=1&b=2 "${w}'s title")`, (w) => `[${w}](./docs/${w}.md)`,
  (w) => `![${w} & pic](./img/${w}.png)`, (w) => `![${w}](https://example.com/${w}.png "t")`,
  (w) => `www.example.com/${w}`, (w) => `https://example.org/${w}_(x)`, (w) => `%%M${w.length}%%`,
  (w) => `<kbd>${w}</kbd>`, (w) => `${w}'s`, (w) => `${w} &amp; &copy; ${w}`, (w) => `\\*${w}\\*`,
];

export function mixedDocument(seed, blocks) {
  const random = generator(seed);
  const pick = (list) => list[Math.floor(random() * list.length)];
  const word = () => pick(WORDS);
  const phrase = (n) => Array.from({ length: n }, () => (random() < 0.25 ? pick(INLINE)(word()) : word())).join(' ');
  const sentence = () => `${phrase(6 + Math.floor(random() * 10))}.`;
  const paragraph = () => Array.from({ length: 1 + Math.floor(random() * 4) }, sentence).join(random() < 0.3 ? '\n' : ' ');
  function list(depth, ordered) {
    const lines = [];
    const items = 2 + Math.floor(random() * 3);
    for (let i = 0; i < items; i += 1) {
      const indent = '  '.repeat(depth) + (ordered ? '   ' : '');
      const marker = ordered ? `${i + 1}.` : pick(['-', '*', '+']);
      const task = !ordered && random() < 0.2 ? pick(['[ ] ', '[x] ']) : '';
      lines.push(`${'  '.repeat(depth)}${marker} ${task}${phrase(3 + Math.floor(random() * 6))}`);
      if (depth < 6 && random() < 0.35) lines.push(list(depth + 1 + (ordered ? 1 : 0), random() < 0.3));
      if (random() < 0.1) lines.push(`${indent}  ${phrase(4)}`);
    }
    return lines.join('\n');
  }
  function table() {
    const columns = 2 + Math.floor(random() * 3);
    const aligns = Array.from({ length: columns }, () => pick(['---', ':--', ':-:', '--:']));
    const row = () => `| ${Array.from({ length: columns }, () => phrase(1 + Math.floor(random() * 3)).replace(/\|/g, '\\|')).join(' | ')} |`;
    return [row(), `|${aligns.join('|')}|`, ...Array.from({ length: 2 + Math.floor(random() * 5) }, row)].join('\n');
  }
  const makers = [
    () => `${'#'.repeat(1 + Math.floor(random() * 6))} ${phrase(2 + Math.floor(random() * 4))}`,
    paragraph, paragraph, paragraph,
    () => list(0, random() < 0.4),
    table,
    () => `\`\`\`${pick(LANGUAGES)}\n${pick(CODE)}\n\`\`\``,
    () => `~~~\n${pick(CODE)}\n~~~`,
    () => `    ${pick(CODE).split('\n').join('\n    ')}`,
    () => paragraph().split('\n').map((l) => `> ${l}`).join('\n') + (random() < 0.5 ? `\n>\n> - ${phrase(3)}\n>   > ${phrase(3)}` : ''),
    () => '%%M0%%',
    () => '---',
    () => `<div align="center">\n\n${phrase(3)}\n\n</div>`,
    () => `${phrase(2)}\n${'='.repeat(3)}`,
  ];
  return Array.from({ length: blocks }, () => pick(makers)()).join('\n\n');
}
