// The examples of the GitHub-flavoured Markdown description shipped with Debian's cmark-gfm:
// each is Markdown and the HTML it should give, with "→" standing for a tab.
import { readFileSync, existsSync } from 'node:fs';
import { gunzipSync } from 'node:zlib';

export const GFM_EXAMPLES_PATH = '/usr/share/doc/cmark-gfm/spec.txt.gz';

const FENCE = '`'.repeat(32);

export function readGfmExamples(path = GFM_EXAMPLES_PATH) {
  if (!existsSync(path)) return null;
  const lines = gunzipSync(readFileSync(path)).toString('utf8').split('\n');
  const examples = [];
  let current = null;
  let section = '';
  for (const line of lines) {
    if (current) {
      if (line === FENCE) {
        const [markdown, html] = [current.md.join('\n'), current.html.join('\n')].map((s) => s.replace(/→/g, '\t'));
        examples.push({ number: examples.length + 1, section, extension: current.extension,
          markdown: current.md.length ? `${markdown}\n` : '', html: current.html.length ? `${html}\n` : '' });
        current = null;
      } else if (line === '.' && !current.inHtml) {
        current.inHtml = true;
      } else {
        (current.inHtml ? current.html : current.md).push(line);
      }
    } else if (line.startsWith(`${FENCE} example`)) {
      current = { extension: line.slice(FENCE.length + ' example'.length).trim(), md: [], html: [], inHtml: false };
    } else if (/^#{1,6} /.test(line)) {
      section = line.replace(/^#+ /, '');
    }
  }
  return examples;
}
