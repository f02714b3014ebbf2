// What a module holds, copied apart from the live objects, so that a change the
// daemon could not keep can be taken back whole: plain data (objects, lists,
// maps, sets, buffers) is copied; anything else (the state, timers, keys) is
// held as it is.
function isPlain(v) {
  const proto = Object.getPrototypeOf(v);
  return proto === Object.prototype || proto === null;
}

function copy(v, seen) {
  if (v === null || typeof v !== 'object') return v;
  if (seen.has(v)) return seen.get(v);
  let out;
  if (Array.isArray(v)) {
    out = [];
    seen.set(v, out);
    for (const item of v) out.push(copy(item, seen));
  } else if (v instanceof Map) {
    out = new Map();
    seen.set(v, out);
    for (const [k, item] of v) out.set(k, copy(item, seen));
  } else if (v instanceof Set) {
    out = new Set();
    seen.set(v, out);
    for (const item of v) out.add(copy(item, seen));
  } else if (Buffer.isBuffer(v)) {
    out = Buffer.from(v);
    seen.set(v, out);
  } else if (isPlain(v)) {
    out = Object.create(Object.getPrototypeOf(v));
    seen.set(v, out);
    for (const [k, item] of Object.entries(v)) out[k] = copy(item, seen);
  } else {
    out = v;
  }
  return out;
}

// The fields of each module but its link back to the state.
export function capture(modules) {
  const seen = new Map();
  const out = new Map();
  for (const m of modules) {
    const fields = {};
    for (const [k, v] of Object.entries(m)) if (k !== 'state') fields[k] = copy(v, seen);
    out.set(m, fields);
  }
  return out;
}

// Puts the captured fields back; the capture itself becomes live, so it is used once.
export function putBack(image) {
  for (const [m, fields] of image) {
    const now = { ...m };
    for (const k of Object.keys(m)) if (k !== 'state' && !(k in fields)) delete m[k];
    Object.assign(m, fields);
    m.rolledBack?.(now);
  }
}
