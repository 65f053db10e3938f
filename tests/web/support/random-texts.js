// Seeded random inputs for the tests that compare two ways of doing one thing: the same seed
// gives the same texts on every run, so a failure names a text that fails again.

// A linear congruential generator: numbers in [0, 1).
export function seededRandom(seed) {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state / 2147483648;
  };
}

// `count` texts, each 1 to `longest` pieces drawn from `pieces` and joined.
export function randomTexts(count, pieces, seed, longest = 24) {
  let state = seed;
  const next = (n) => {
    state = (state * 1103515245 + 12345) % 2147483648;
    return state % n;
  };
  return Array.from({ length: count }, () => Array.from({ length: 1 + next(longest) }, () => pieces[next(pieces.length)]).join(''));
}
