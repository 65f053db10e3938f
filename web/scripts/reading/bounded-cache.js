// A map that forgets its least recently used entries once their total weight (as
// `weigh(key, value)` counts it, e.g. characters) is over `limit`. The newest entry is kept
// even when it alone is over the limit.
export function boundedCache(limit, weigh) {
  const entries = new Map();
  let weight = 0;
  return {
    get(key) {
      const value = entries.get(key);
      if (value === undefined) return undefined;
      entries.delete(key);
      entries.set(key, value);
      return value;
    },
    set(key, value) {
      const old = entries.get(key);
      if (old !== undefined) {
        entries.delete(key);
        weight -= weigh(key, old);
      }
      entries.set(key, value);
      weight += weigh(key, value);
      for (const [oldest, held] of entries) {
        if (weight <= limit || oldest === key) break;
        entries.delete(oldest);
        weight -= weigh(oldest, held);
      }
      return value;
    },
    clear() {
      entries.clear();
      weight = 0;
    },
    get size() {
      return entries.size;
    },
    get weight() {
      return weight;
    },
  };
}
