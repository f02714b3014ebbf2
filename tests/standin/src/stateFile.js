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

// A fault of the saved file, told by its place and kind, never by what the
// file holds there: it holds seed phrases, and the refusal reaches logs and
// the program's window. Only these messages leave a failed restore as they are.
export class Damage extends Error {}

// Typed reading of a saved value; a wrong shape throws, which makes the whole file unusable.
export const read = {
  big(v) {
    if (typeof v !== 'string' || !/^-?\d+$/.test(v)) throw new Damage('not an integer text');
    return BigInt(v);
  },
  int(v) {
    if (!Number.isSafeInteger(v)) throw new Damage('not an integer');
    return v;
  },
  text(v) {
    if (typeof v !== 'string') throw new Damage('not a text');
    return v;
  },
  bool(v) {
    if (typeof v !== 'boolean') throw new Damage('not a boolean');
    return v;
  },
  list(v) {
    if (!Array.isArray(v)) throw new Damage('not a list');
    return v;
  },
  object(v) {
    if (v === null || typeof v !== 'object' || Array.isArray(v)) throw new Damage('not an object');
    return v;
  },
};

// Where and what the first syntax fault of a text that JSON.parse refused is
// ({ at, kind }), found by walking the text as the JSON grammar does; the
// parser's own message quotes the characters around the fault.
export function jsonFault(text) {
  let i = 0;
  const fail = (kind) => {
    throw new Damage(i >= text.length ? 'the text ends early' : kind);
  };
  const space = () => {
    while (i < text.length && ' \t\n\r'.includes(text[i])) i++;
  };
  const expect = (c, kind) => {
    if (text[i] !== c) fail(kind);
    i++;
  };
  const string = () => {
    expect('"', 'an unexpected character');
    for (;;) {
      if (i >= text.length) fail('');
      const code = text.charCodeAt(i);
      if (code === 0x22) { i++; return; }
      if (code < 0x20) fail('a control character inside a text');
      if (code === 0x5c) {
        i++;
        if (i >= text.length) fail('');
        if (text[i] === 'u') {
          for (let k = 1; k <= 4; k++) {
            i++;
            if (i >= text.length) fail('');
            if (!/[0-9a-fA-F]/.test(text[i])) fail('a bad escape inside a text');
          }
        } else if (!'"\\/bfnrt'.includes(text[i])) {
          fail('a bad escape inside a text');
        }
      }
      i++;
    }
  };
  const digits = () => {
    const from = i;
    while (i < text.length && text[i] >= '0' && text[i] <= '9') i++;
    if (i === from) fail('a bad number');
  };
  const number = () => {
    if (text[i] === '-') i++;
    if (text[i] === '0') i++;
    else digits();
    if (text[i] === '.') { i++; digits(); }
    if (text[i] === 'e' || text[i] === 'E') {
      i++;
      if (text[i] === '+' || text[i] === '-') i++;
      digits();
    }
  };
  const value = () => {
    space();
    const c = text[i];
    if (c === '{') {
      i++;
      space();
      if (text[i] === '}') { i++; return; }
      for (;;) {
        space();
        string();
        space();
        expect(':', 'an unexpected character');
        value();
        space();
        if (text[i] === '}') { i++; return; }
        expect(',', 'an unexpected character');
      }
    }
    if (c === '[') {
      i++;
      space();
      if (text[i] === ']') { i++; return; }
      for (;;) {
        value();
        space();
        if (text[i] === ']') { i++; return; }
        expect(',', 'an unexpected character');
      }
    }
    if (c === '"') return string();
    if (c === '-' || (c >= '0' && c <= '9')) return number();
    for (const word of ['true', 'false', 'null']) {
      if (text.startsWith(word, i)) { i += word.length; return; }
    }
    fail('an unexpected character');
  };
  try {
    value();
    space();
    if (i < text.length) fail('more after the end of the JSON text');
  } catch (err) {
    if (err instanceof Damage) return { at: i, kind: err.message };
    // Nested deeper than the walk can follow.
    return { at: i, kind: 'values nested too deeply' };
  }
  return { at: undefined, kind: 'a fault the walk does not find' };
}

// "at line L, column C" of an offset (both counted from 1).
function place(text, at) {
  const before = text.slice(0, at);
  const line = before.split('\n').length;
  return `at line ${line}, column ${at - before.lastIndexOf('\n')}`;
}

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
    } catch {
      const fault = jsonFault(text);
      return { unreadable: `not JSON: ${fault.kind}${fault.at === undefined ? '' : ` ${place(text, fault.at)}`}` };
    }
    if (data === null || typeof data !== 'object' || data.format !== FORMAT) return { unreadable: 'not a state file of the stand-in' };
    if (data.version !== VERSION) {
      return { unreadable: Number.isSafeInteger(data.version) ? `version ${data.version}, not ${VERSION}` : `a version that is no whole number, not ${VERSION}` };
    }
    return { data };
  }

  // The line that refuses to start over an unusable file: it stays where it
  // is, untouched, and the person hears what to do. It reaches the window of
  // whoever started the daemon, where no command line is at hand: the advice
  // is a step taken with the file alone (--fresh-state does the same).
  refusal(outcome) {
    return `saved state ${this.file} is unusable (${outcome.unreadable}): not started, so that nothing replaces it; `
      + `to start with a new state, move the file aside (rename it to ${path.basename(this.asideName())}): `
      + 'the next start of the daemon then begins fresh, and the file is kept as it is until then';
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
