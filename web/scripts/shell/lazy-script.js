// Loads a classic (non-module) script when first needed rather than at start-up, where
// parsing a large library would delay the first paint. Each address loads once: later
// calls share the first call's promise. A failed load is forgotten, so a later call
// tries again instead of failing forever.
const loads = new Map();

function addScript(address) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = address;
    script.async = true;
    script.addEventListener('load', () => resolve(), { once: true });
    script.addEventListener('error', () => {
      script.remove();
      loads.delete(address);
      reject(new Error(`could not load the script ${address}`));
    }, { once: true });
    document.head.appendChild(script);
  });
}

/** Resolves once the script at `address` has run; rejects with an Error if it cannot load. */
export function loadScriptOnce(address) {
  const key = new URL(address, document.baseURI).href;
  if (!loads.has(key)) loads.set(key, addScript(key));
  return loads.get(key);
}
