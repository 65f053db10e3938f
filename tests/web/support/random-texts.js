// Seeded random inputs for the tests that compare two ways of doing one thing: the same seed
// gives the same texts on every run, so a failure names a text that fails again.

// One step of a linear congruential generator.
const nextState = (state) => (state * 1103515245 + 12345) % 2147483648;

// Numbers in [0, 1).
export function seededRandom(seed) {
  let state = seed;
  return () => {
    state = nextState(state);
    return state / 2147483648;
  };
}

// `count` texts, each 1 to `longest` pieces drawn from `pieces` and joined.
export function randomTexts(count, pieces, seed, longest = 24) {
  let state = seed;
  const next = (n) => {
    state = nextState(state);
    return state % n;
  };
  return Array.from({ length: count }, () => Array.from({ length: 1 + next(longest) }, () => pieces[next(pieces.length)]).join(''));
}
