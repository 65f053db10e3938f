// The parser finds where a link's text ends by reading on from its "[" over whole inline
// pieces (code, raw HTML, other links) to the "]" that balances it. A "[" that never
// closes is read to the end of its paragraph, and the next one again: "quick[<?><?"
// repeated between a few words (found by fuzz/render-speed.mjs) took 6 s for 150 KB in the
// page. The pieces are remembered by the parser, so the same places are read each time.
// Here what a read found from each place is remembered too: the lowest the bracket count
// goes from there on, relative to where it starts. A later read that reaches such a place
// knows at once whether any "]" further on can close it; if none can, it stops there with
// the answer the parser's own read would give, having left nothing undone (every piece on
// the way is already remembered). Where one can, it reads on as the parser does.
const CLOSE = 0x5d;
const OPEN = 0x5b;

export function rememberLinkLabelScans(engine) {
  const scans = new WeakMap();
  // The lowest counts from each place, for one end of the text read (a paragraph's, or a
  // link text's while that is parsed) and one kind of read: links inside allowed (images,
  // the second label of "[a][b]") or not (a link's text).
  const lowestFrom = (state, linksInside) => {
    if (!scans.has(state)) scans.set(state, new Map());
    const byEnd = scans.get(state);
    const key = `${state.posMax}:${linksInside ? 'links inside' : 'no links inside'}`;
    if (!byEnd.has(key)) byEnd.set(key, new Map());
    return byEnd.get(key);
  };

  // The parser's own read (markdown-it's parseLinkLabel), remembering what it learns.
  engine.helpers.parseLinkLabel = (state, start, disableNested) => {
    const lowest = lowestFrom(state, !disableNested);
    const max = state.posMax;
    const oldPos = state.pos;
    // Each place read, with what it did to the count and whether it was a "]".
    const places = [];
    const changes = [];
    let rest = Infinity;
    let level = 1;
    let found = false;
    state.pos = start + 1;
    while (state.pos < max) {
      const at = state.pos;
      const known = lowest.get(at);
      if (known !== undefined && level + known > 0) {
        rest = known;
        break;
      }
      const marker = state.src.charCodeAt(at);
      if (marker === CLOSE) {
        level -= 1;
        if (level === 0) {
          found = true;
          break;
        }
      }
      state.md.inline.skipToken(state);
      let change = marker === CLOSE ? -1 : 0;
      if (marker === OPEN) {
        if (state.pos === at + 1) {
          level += 1;
          change += 1;
        } else if (disableNested) {
          // A link inside a link's text: no link.
          lowest.set(at, Infinity);
          break;
        }
      }
      places.push(at);
      changes.push(change);
    }
    const labelEnd = found ? state.pos : -1;
    state.pos = oldPos;
    if (!found) {
      for (let i = places.length - 1; i >= 0; i -= 1) {
        // A "]" is where the count is asked: one lower than on arriving there.
        const here = state.src.charCodeAt(places[i]) === CLOSE ? -1 : Infinity;
        rest = Math.min(here, changes[i] + rest);
        lowest.set(places[i], rest);
      }
    }
    return labelEnd;
  };
}
