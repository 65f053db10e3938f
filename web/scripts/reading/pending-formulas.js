// Formulas typeset when they are reached. KaTeX's output is about a hundred times its
// source, and the engine lays every element of it out: 150 KB of formulas make 20 million
// characters and hold the window for half a minute. So once a render has put in its share of
// typeset output, the formulas after it wait as their source, in a stand-in that is
// typeset as it nears the screen (formulas-near-screen.js) or when the article is exported.
import { typesetOutput } from './render-math.js';
import { formulaFragment } from './sanitize-with-formulas.js';
import { privateAttribute } from './private-attribute.js';

// Typeset output, in characters, that a render puts in before formulas start to wait: about
// half a second of the page's work, some 250 formulas of ordinary notes, many screens.
export const TYPESET_NOW_CHARACTERS = 500_000;

export const PENDING_FORMULA_CLASS = 'formula-pending';

// The stand-in's mark: a document's own HTML cannot pass its text off as a formula.
const PENDING_ATTRIBUTE = privateAttribute('data-formula-');

export function pendingFormula({ source, display }) {
  const stand = document.createElement('span');
  stand.className = display ? `${PENDING_FORMULA_CLASS} ${PENDING_FORMULA_CLASS}-display` : PENDING_FORMULA_CLASS;
  stand.setAttribute(PENDING_ATTRIBUTE, display ? 'display' : 'inline');
  stand.textContent = source;
  return stand;
}

export function isPendingFormula(element) {
  return element.nodeType === 1 && element.hasAttribute(PENDING_ATTRIBUTE);
}

export function pendingFormulasIn(root) {
  return [...root.querySelectorAll(`span[${PENDING_ATTRIBUTE}]`)];
}

// The stand-in replaced by its formula, typeset and sanitised as a render would.
export function typesetPendingFormula(stand) {
  const display = stand.getAttribute(PENDING_ATTRIBUTE) === 'display';
  stand.replaceWith(formulaFragment(typesetOutput(stand.textContent, display)));
}

export function typesetPendingFormulasIn(root) {
  pendingFormulasIn(root).forEach(typesetPendingFormula);
}

// The formulas of one render (formulaSet) typeset in document order until `characters` of
// output are in; the rest wait. For putFormulasBack: now(placeholder) is asked in document
// order, and answers the same when asked again (a part held out a second time).
export function formulasLater(formulas, characters = TYPESET_NOW_CHARACTERS) {
  let spent = 0;
  const decided = new Map();
  const sourceOf = (placeholder) => formulas.sourceOf(placeholder).source;
  return {
    // A formula giving an element an id is typeset at once: a link may lead to it.
    now(placeholder) {
      let now = decided.get(placeholder);
      if (now === undefined) {
        now = spent < characters || sourceOf(placeholder).includes('\\htmlId');
        if (now) spent += formulas.outputFor(placeholder).length;
        decided.set(placeholder, now);
      }
      return now;
    },
    // Only these make links; a macro standing for one has it in its definition.
    mayLink: (placeholder) => /\\(?:href|url)/.test(sourceOf(placeholder)),
    element: (placeholder) => pendingFormula(formulas.sourceOf(placeholder)),
  };
}
