// The WYSIWYG editor library, loaded on first use only: start-up never parses it.
// Everything the page asks of the library goes through the small handle made here.
import { Editor, rootCtx, defaultValueCtx, editorViewOptionsCtx, editorViewCtx } from '@milkdown/kit/core';
import { commonmark } from '@milkdown/kit/preset/commonmark';
import { gfm } from '@milkdown/kit/preset/gfm';
import { history } from '@milkdown/kit/plugin/history';
import { clipboard } from '@milkdown/kit/plugin/clipboard';
import { listener, listenerCtx } from '@milkdown/kit/plugin/listener';
import { cursor } from '@milkdown/kit/plugin/cursor';
import { indent } from '@milkdown/kit/plugin/indent';
import { trailing } from '@milkdown/kit/plugin/trailing';
import { getMarkdown } from '@milkdown/kit/utils';
import '@milkdown/kit/prose/view/style/prosemirror.css';
import '../../styles/wysiwyg.css';

// Builds an editor in `root` on `text`; `onMarkdown` hears the Markdown of the whole
// document after each change the library reports. Answers { markdown(), destroy() }.
export async function buildWysiwygEditor({ root, text, onMarkdown }) {
  const editor = Editor.make()
    .config((ctx) => {
      ctx.set(rootCtx, root);
      ctx.set(defaultValueCtx, text);
      ctx.update(editorViewOptionsCtx, (options) => ({
        ...options,
        attributes: { class: 'ProseMirror wysiwyg-prosemirror', spellcheck: 'false' },
      }));
      ctx.get(listenerCtx).markdownUpdated((_, markdown) => onMarkdown(markdown));
    })
    .use(commonmark)
    .use(gfm)
    .use(history)
    .use(clipboard)
    .use(listener)
    .use(cursor)
    .use(indent)
    .use(trailing);
  await editor.create();
  const dom = editor.ctx.get(editorViewCtx).dom;
  return {
    // What the library would report now, including changes it has not reported yet.
    markdown: () => editor.action(getMarkdown()),
    column: () => dom.closest('.milkdown'),
    async destroy() {
      const column = dom.closest('.milkdown');
      try {
        await editor.destroy();
      } finally {
        // Whatever the library leaves behind goes too: another editor may share the view.
        column?.remove();
        dom.remove();
      }
    },
  };
}
