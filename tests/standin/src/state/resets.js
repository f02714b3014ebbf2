// What GatherFilesToDelete answers and how DeleteFiles carries it out.
//
// Without a control command the daemon answers one simulated folder per
// executable and kind where the real daemon keeps that executable's files
// (<data folder>/<kind>; the executable itself in the Dorvane folder's
// assets/bin) and "deletes" it without touching the disk: the home may be a
// person's own, whose real node keeps its files in the same folders. Paths set with /state/resets/files are real: they are answered with
// their size and type from the disk, and DeleteFiles removes them for real, but
// only inside the test's temporary HOME (a HOME below the system's temporary
// folder); anywhere else the path is answered with an error and left alone.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { dataFolder } from '../dataFolders.js';
import { BINARY_TYPES, L1 } from './binaries.js';

export const DELETION_KINDS = { data: 1, wallet: 2, settings: 3, logs: 4, software: 5 };
const SIMULATED_FOLDERS = { 1: 'data', 2: 'wallet', 3: 'settings', 4: 'logs', 5: 'bin' };
const NAME_OF_TYPE = Object.fromEntries(Object.entries(BINARY_TYPES).map(([k, v]) => [v, k]));

function kindNumber(kind) {
  const n = typeof kind === 'number' ? kind : DELETION_KINDS[String(kind).toLowerCase()];
  if (!SIMULATED_FOLDERS[n]) throw new Error(`resets: no deletion kind "${kind}"`);
  return n;
}

function realOrSelf(p) {
  try {
    return fs.realpathSync(p);
  } catch {
    return p;
  }
}

// The one place where the stand-in may really delete: strictly below a HOME
// that itself lies below the system's temporary folder.
export function deletableInTestHome(p, home = process.env.HOME ?? '') {
  if (!home || !path.isAbsolute(p) || path.normalize(p) !== p || p.endsWith('/')) return false;
  const tmp = realOrSelf(os.tmpdir());
  const realHome = realOrSelf(home);
  if (!realHome.startsWith(tmp + path.sep)) return false;
  // The folder holding the path, with its links resolved; the last part itself
  // is removed as it is (a link goes, not what it points to).
  const parent = realOrSelf(path.dirname(p));
  const target = path.join(parent, path.basename(p));
  return target.startsWith(realHome + path.sep);
}

export class Resets {
  constructor(state) {
    this.state = state;
    this.files = new Map(); // "<type>:<kind>" -> [path, …]
    this.switches = {};
  }

  // ResetFileInfo values for the items, in the order asked for.
  gather(items) {
    const files = [];
    for (const item of items) {
      const name = NAME_OF_TYPE[item.binary];
      if (!name) throw new Error(`unknown binary type ${item.binary}`);
      for (const d of item.deletions) {
        if (!SIMULATED_FOLDERS[d]) continue;
        const set = this.files.get(`${item.binary}:${d}`);
        if (set) {
          for (const p of set) {
            let st;
            try { st = fs.lstatSync(p); } catch { st = undefined; }
            files.push({ path: p, deletionType: d, binary: item.binary, sizeBytes: BigInt(st?.size ?? 0),
              isDirectory: !!st?.isDirectory(), real: true });
          }
        } else {
          const software = d === DELETION_KINDS.software;
          files.push({ path: this.simulatedPath(name, d), deletionType: d, binary: item.binary,
            sizeBytes: 4096n, isDirectory: !software, real: false });
        }
      }
    }
    return files;
  }

  // The simulated file of an executable and kind; an executable the frontend
  // knows no data folder of keeps it below the daemon's own folder.
  simulatedPath(name, kind) {
    if (kind === DELETION_KINDS.software) return path.join(this.state.dorvaneDir, 'assets', 'bin', name);
    const folder = dataFolder(name, this.state.configs) ?? path.join(this.state.baseDir, name);
    return path.join(folder, SIMULATED_FOLDERS[kind]);
  }

  // One DeleteFilesResponse for a gathered file.
  remove(file) {
    const name = NAME_OF_TYPE[file.binary];
    if (this.switches.fail && this.switches.fail.path === file.path) {
      return { path: file.path, error: this.switches.fail.message ?? 'failed' };
    }
    if (this.state.binaries.isRunning(name)) return { path: file.path, error: `${name} is running` };
    if (!file.real) return { path: file.path, error: '' };
    if (!deletableInTestHome(file.path)) {
      return { path: file.path, error: "refusing to delete outside the test's temporary HOME" };
    }
    try {
      fs.rmSync(file.path, { recursive: true });
      return { path: file.path, error: '' };
    } catch (err) {
      return { path: file.path, error: err.message };
    }
  }

  // Stops what must not run while the items' files go: each named executable,
  // and with a layer-1 one everything that runs on it (the enforcer and the
  // sidechains on Bitcoin Core, the sidechains on the enforcer). Answers the
  // names it stopped; a refused stop leaves that one running (its files then
  // fail with "<name> is running").
  stopFirst(items) {
    const binaries = this.state.binaries;
    const names = new Set();
    for (const item of items) {
      const name = NAME_OF_TYPE[item.binary];
      if (!name) continue;
      names.add(name);
      const rank = L1.indexOf(name);
      if (rank < 0) continue;
      for (const row of binaries.rows.values()) {
        if (row.chainLayer === 2 || L1.indexOf(row.name) > rank) names.add(row.name);
      }
    }
    const stopped = [];
    for (const name of names) {
      const row = binaries.rows.get(name);
      if (!row?.running || row.stopping) continue;
      try {
        binaries.stopRequested(name);
        stopped.push(name);
      } catch (err) {
        this.state.log(`DeleteFiles: cannot stop ${name}: ${err.rawMessage ?? err.message}`);
      }
    }
    return stopped;
  }

  // The responses of one DeleteFiles call as thunks, switches applied.
  plan(items, except) {
    const skip = new Set(except);
    const steps = this.gather(items).filter((f) => !skip.has(f.path)).map((f) => () => this.remove(f));
    if (this.switches.unpreviewed) {
      const extra = this.switches.unpreviewed;
      steps.splice(Math.min(1, steps.length), 0, () => ({ path: extra, error: '' }));
    }
    if (Number.isInteger(this.switches.endAfter)) steps.length = Math.min(steps.length, this.switches.endAfter);
    return steps;
  }

  snapshot() {
    return { files: Object.fromEntries(this.files), switches: this.switches };
  }

  // POST /state/resets/files {name, kind, paths}: what GatherFilesToDelete answers
  //   for that executable and kind (an empty list answers nothing, no paths the simulated folder);
  // POST /state/resets/switches {unpreviewed, fail: {path, message}, endAfter}: given fields only, null clears;
  // POST /state/resets/clear: both back to the simulation.
  control(action, body) {
    switch (action) {
      case 'files': {
        const type = BINARY_TYPES[body.name];
        if (!type) throw new Error(`resets: unknown binary "${body.name}"`);
        const key = `${type}:${kindNumber(body.kind)}`;
        if (Array.isArray(body.paths)) this.files.set(key, body.paths.map(String));
        else this.files.delete(key);
        break;
      }
      case 'switches':
        for (const k of ['unpreviewed', 'fail', 'endAfter']) {
          if (!(k in body)) continue;
          if (body[k] === null) delete this.switches[k];
          else this.switches[k] = body[k];
        }
        break;
      case 'clear':
        this.files.clear();
        this.switches = {};
        break;
      default: throw new Error(`resets has no action "${action}"`);
    }
    return this.snapshot();
  }
}
