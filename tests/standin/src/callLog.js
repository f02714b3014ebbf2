// The log of the calls the daemon received, for tests (GET /calls): bounded in
// entries and in bytes, the oldest going first, so that a long run or a flood
// cannot grow the daemon without end. A refused call is logged without its
// body, which is never read.
const MAX_ENTRIES = 10000;
const MAX_BYTES = 16 * 1024 * 1024;

function sizeOf(value) {
  if (value === undefined || value === null) return 0;
  try {
    return JSON.stringify(value, (_k, v) => (typeof v === 'bigint' ? v.toString() : v)).length;
  } catch {
    return 0;
  }
}

export class CallLog {
  constructor({ maxEntries = MAX_ENTRIES, maxBytes = MAX_BYTES } = {}) {
    this.maxEntries = maxEntries;
    this.maxBytes = maxBytes;
    this.entries = [];
    this.bytes = 0;
    this.sizes = new WeakMap();
  }

  push(entry) {
    this.entries.push(entry);
    this.account(entry, 128 + sizeOf(entry.payload) + sizeOf(entry.rawResponse));
  }

  // Adds a field to a logged entry (what a call answered), counted too.
  note(entry, key, value) {
    entry[key] = value;
    if (this.sizes.has(entry)) this.account(entry, sizeOf(value));
  }

  account(entry, bytes) {
    this.sizes.set(entry, (this.sizes.get(entry) ?? 0) + bytes);
    this.bytes += bytes;
    // The newest entry stays, however large.
    let drop = 0;
    let bytesLeft = this.bytes;
    while (this.entries.length - drop > 1 && (this.entries.length - drop > this.maxEntries || bytesLeft > this.maxBytes)) {
      bytesLeft -= this.sizes.get(this.entries[drop]) ?? 0;
      this.sizes.delete(this.entries[drop]);
      drop++;
    }
    if (drop) this.entries.splice(0, drop);
    this.bytes = bytesLeft;
  }

  list() {
    return this.entries;
  }

  clear() {
    this.entries = [];
    this.bytes = 0;
    this.sizes = new WeakMap();
  }
}
