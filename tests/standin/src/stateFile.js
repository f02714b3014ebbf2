// The simulated state on disk, so that a restarted daemon carries on where the
// last one stopped: one JSON file, written whole and renamed over the old one
// (durable.js) a moment after each change, at once after a call that changed
// it, and at shutdown; owner-only. A file that cannot be used is set aside,
// never overwritten, and the daemon starts fresh.
import fs from 'node:fs';
import path from 'node:path';
import { replaceFile } from './durable.js';

export const FORMAT = 'craveld-standin-state';
export const VERSION = 1;
const MAX_BYTES = 64 * 1024 * 1024;
const SAVE_DELAY_MS = 200;
const RETRY_MS = 1000;

// Typed reading of a saved value; a wrong shape throws, which makes the whole file unusable.
export const read = {
  big(v) {
    if (typeof v !== 'string' || !/^-?\d+$/.test(v)) throw new Error(`not an integer text: ${JSON.stringify(v)}`);
    return BigInt(v);
  },
  int(v) {
    if (!Number.isSafeInteger(v)) throw new Error(`not an integer: ${JSON.stringify(v)}`);
    return v;
  },
  text(v) {
    if (typeof v !== 'string') throw new Error(`not a text: ${JSON.stringify(v)}`);
    return v;
  },
  bool(v) {
    if (typeof v !== 'boolean') throw new Error(`not a boolean: ${JSON.stringify(v)}`);
    return v;
  },
  list(v) {
    if (!Array.isArray(v)) throw new Error('not a list');
    return v;
  },
  object(v) {
    if (v === null || typeof v !== 'object' || Array.isArray(v)) throw new Error('not an object');
    return v;
  },
};

export class StateFile {
  // log(message, level): the daemon's log.
  constructor(file, log) {
    this.file = file;
    this.log = log;
    this.timer = undefined;
    this.failing = false;
    this.snapshot = undefined; // of the changes not yet on disk
  }

  // { data } for a usable file; { missing } or { unreadable: why } otherwise.
  load() {
    let text;
    try {
      const st = fs.statSync(this.file);
      if (!st.isFile()) return { unreadable: 'not a regular file' };
      if (st.size > MAX_BYTES) return { unreadable: `larger than ${MAX_BYTES} bytes` };
      text = fs.readFileSync(this.file, 'utf8');
    } catch (err) {
      if (err.code === 'ENOENT') return { missing: true };
      return { unreadable: err.message };
    }
    let data;
    try {
      data = JSON.parse(text);
    } catch (err) {
      return { unreadable: `not JSON: ${err.message}` };
    }
    if (data === null || typeof data !== 'object' || data.format !== FORMAT) return { unreadable: 'not a state file of the stand-in' };
    if (data.version !== VERSION) return { unreadable: `version ${JSON.stringify(data.version)}, not ${VERSION}` };
    return { data };
  }

  // The line that refuses to start over an unusable file: it stays where it
  // is, untouched, and the person hears what to do.
  refusal(outcome) {
    return `saved state ${this.file} is unusable (${outcome.unreadable}): not started, so that nothing replaces it; `
      + 'the file is kept as it is: move it away, or start craveld once with --fresh-state, which keeps it as '
      + `${this.asideName()}, to start with a new state`;
  }

  // A name beside the file that no earlier kept copy has.
  asideName() {
    const first = `${this.file}.unreadable`;
    if (!fs.existsSync(first)) return first;
    for (let i = 1; ; i++) if (!fs.existsSync(`${first}.${i}`)) return `${first}.${i}`;
  }

  // The one log line of a fresh start. An unusable file (only when told to
  // start fresh) moves aside first, never over an earlier kept copy, so the
  // first save cannot destroy what it held.
  startFresh(outcome) {
    if (outcome.missing) {
      this.log(`no saved state at ${this.file}: starting fresh`);
      return;
    }
    const aside = this.asideName();
    let kept = `kept as ${aside}`;
    try {
      fs.renameSync(this.file, aside);
    } catch (err) {
      kept = `could not be set aside (${err.message})`;
    }
    this.log(`saved state ${this.file} is unusable (${outcome.unreadable}): starting fresh as told (--fresh-state); the file ${kept}`, 'error');
  }

  // Writes the state now; throws (after one log line per run of failures)
  // when it did not reach the disk whole, leaving the old file as it was.
  save(data) {
    try {
      fs.mkdirSync(path.dirname(this.file), { recursive: true, mode: 0o700 });
      replaceFile(this.file, JSON.stringify(data));
      if (this.failing) this.log(`saving the state to ${this.file} works again`);
      this.failing = false;
    } catch (err) {
      if (!this.failing) this.log(`cannot save the state to ${this.file}: ${err.message}; the file keeps the last saved state`, 'error');
      this.failing = true;
      throw err;
    }
  }

  // A save a moment after the last of a burst of changes; one that fails is
  // tried again a little later, until it works.
  schedule(snapshot) {
    this.snapshot = snapshot;
    if (this.timer) return;
    this.arm(SAVE_DELAY_MS);
  }

  arm(ms) {
    this.timer = setTimeout(() => {
      this.timer = undefined;
      try {
        this.saveNow();
      } catch {
        this.arm(RETRY_MS);
      }
    }, ms);
    this.timer.unref?.();
  }

  get pending() {
    return this.snapshot !== undefined;
  }

  // The changes not yet on disk, now; throws when they did not get there
  // (they stay pending, and a later save tries again).
  saveNow() {
    if (!this.snapshot) return;
    const snapshot = this.snapshot;
    this.save(snapshot());
    if (this.snapshot === snapshot) this.snapshot = undefined;
    if (!this.snapshot && this.timer) {
      clearTimeout(this.timer);
      this.timer = undefined;
    }
  }

  // Everything, now (at start and shutdown); a failure is logged only.
  flush(snapshot) {
    if (this.timer) clearTimeout(this.timer);
    this.timer = undefined;
    this.snapshot = snapshot;
    try {
      this.saveNow();
    } catch {
      // Said in the log; the last saved file stays.
    }
  }
}
