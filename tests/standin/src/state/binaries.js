// The executables the daemon manages and whether each runs. Starting takes a
// moment (initializing, then connected); stopping likewise.
import path from 'node:path';
import { Code, ConnectError } from '@connectrpc/connect';
import { read } from '../stateFile.js';

// The daemon's key of each executable and its BinaryType number.
export const BINARY_TYPES = {
  bitcoind: 1, enforcer: 2, dorvaned: 3, kalvo: 4, pellix: 5, calbrys: 6, ridovuvi: 7,
  hestrin: 8, zerith: 9, traviso: 10, grpcurl: 11, craveld: 12, pellixd: 13, ulvee: 15, solana: 17, jantro: 18,
};
export const SIDECHAIN_TYPES = { kalvo: 1, pellix: 2, calbrys: 3, ridovuvi: 4, hestrin: 5, zerith: 6, traviso: 7, jantro: 9 };
export const L1 = ['bitcoind', 'enforcer'];

const DEFAULTS = {
  bitcoind: { displayName: 'Bitcoin Core', chainLayer: 1, port: 38332, description: 'Bitcoin Core node' },
  enforcer: { displayName: 'BIP300/301 Enforcer', chainLayer: 1, port: 50051, description: 'Enforces BIP300 and BIP301' },
  ridovuvi: { displayName: 'Ridovuvi', chainLayer: 2, port: 6004, description: 'Ridovuvi sidechain node' },
};

const START_MS = 300;
const STOP_MS = 200;

// A step waiting on a held clock. Not a plain object, so that a refused call's
// undo keeps it as it is (the same step) rather than a copy.
class Step {
  constructor(due, fn) {
    this.due = due;
    this.fn = fn;
  }
}

// The clock of the starts' and stops' steps: real time, or held by a test, which
// then moves it on by hand (POST /state/binaries/clock), so that a step is
// provably pending, or provably done, whatever the machine's speed.
class StepClock {
  constructor() {
    this.held = false;
    this.now = 0; // while held: the time moved on so far
    this.waiting = new Set(); // Steps, while held
  }

  set(ms, fn) {
    if (!this.held) return setTimeout(fn, ms);
    const step = new Step(this.now + ms, fn);
    this.waiting.add(step);
    return step;
  }

  clear(handle) {
    if (this.waiting.delete(handle)) return;
    clearTimeout(handle?.timer ?? handle);
  }

  advance(ms) {
    const until = this.now + ms;
    for (;;) {
      const next = [...this.waiting].filter((s) => s.due <= until).sort((a, b) => a.due - b.due)[0];
      if (!next) break;
      this.waiting.delete(next);
      this.now = next.due;
      next.fn();
    }
    this.now = until;
  }

  // Let go: what waits runs after what is left of its time.
  hold(on) {
    if (on === this.held) return;
    this.held = on;
    if (on) {
      this.now = 0;
      return;
    }
    for (const step of this.waiting) step.timer = setTimeout(step.fn, Math.max(0, step.due - this.now));
    this.waiting.clear();
  }
}

export class Binaries {
  constructor(state) {
    this.state = state;
    this.rows = new Map();
    for (const name of Object.keys(DEFAULTS)) this.add(name);
    this.timers = new Set();
    // The step under way of each executable (name -> timer): a later start or
    // stop replaces it, so an earlier change never undoes a later one.
    this.pending = new Map();
    this.clock = new StepClock();
    // StopBinary refusals by name: name -> message.
    this.stopFailures = new Map();
    // Executables that ran when the state was saved: started again once the daemon listens.
    this.toResume = [];
  }

  // StartWithL1: the layer-1 stack, then the target.
  startWithL1(target) {
    this.add(target);
    for (const name of L1) this.start(name);
    if (!L1.includes(target)) this.start(target);
  }

  resume() {
    for (const name of this.toResume.splice(0)) this.start(name);
  }

  // StopBinary of one name, refused when a test asked for that.
  stopRequested(name) {
    if (this.stopFailures.has(name)) throw new ConnectError(this.stopFailures.get(name), Code.FailedPrecondition);
    this.stop(name);
  }

  add(name) {
    if (this.rows.has(name)) return this.rows.get(name);
    if (!(name in BINARY_TYPES)) throw new ConnectError(`unknown binary "${name}"`, Code.NotFound);
    const d = DEFAULTS[name] ?? { displayName: name, chainLayer: 2, port: 0, description: name };
    const now = Math.floor(Date.now() / 1000);
    const row = {
      name, displayName: d.displayName, running: false, healthy: false, pid: 0, startedAt: 0,
      chainLayer: d.chainLayer, port: d.port, error: '', connected: false, startupError: '',
      connectionError: '', stopping: false, initializing: false, connectModeOnly: false,
      downloadable: true, description: d.description, downloaded: true, portInUse: false,
      version: 'v0.0.0-standin', repoUrl: '', binaryPath: path.join(this.state.baseDir, 'bin', name),
      updateAvailable: false, remoteTimestampUnix: now, downloadedTimestampUnix: now, windowOpen: false,
      hasExternalWallet: false, sha256: '', isTestBuild: false,
    };
    this.rows.set(name, row);
    this.state.changed('binaries');
    return row;
  }

  get(name) {
    const row = this.rows.get(name);
    if (!row) throw new ConnectError(`unknown binary "${name}"`, Code.NotFound);
    return row;
  }

  isRunning(name) {
    const row = this.rows.get(name);
    return !!row && row.running && !row.initializing && !row.stopping;
  }

  // A refused call's starts and stops do not go on in the background.
  rolledBack(undone) {
    for (const t of undone.timers) {
      if (this.timers.has(t)) continue;
      this.clock.clear(t);
    }
  }

  // The next step of `name`, in place of the one under way: that one, when
  // its time comes, does nothing. It is not cancelled here: a call the daemon
  // then refuses puts back the step before it, which must still run.
  later(name, ms, fn) {
    const t = this.clock.set(ms, () => {
      this.timers.delete(t);
      if (this.pending.get(name) !== t) return;
      this.pending.delete(name);
      fn();
    });
    this.timers.add(t);
    this.pending.set(name, t);
  }

  start(name) {
    const row = this.get(name);
    if (!row.downloaded) throw new ConnectError(`${name} is not downloaded`, Code.FailedPrecondition);
    if (row.running && !row.stopping) return;
    Object.assign(row, { running: true, initializing: true, stopping: false, connected: false,
      pid: 10000 + Math.floor(Math.random() * 50000), startedAt: Date.now(), startupError: '', connectionError: '' });
    this.state.logs.newRun(name);
    this.state.logs.write(name, `${row.displayName} starting (pid ${row.pid})`);
    this.state.changed('binaries');
    this.later(name, START_MS, () => {
      // The row as it is now (a refused call may have put back a copy).
      const row = this.rows.get(name);
      if (!row?.running) return;
      Object.assign(row, { initializing: false, connected: true, healthy: true });
      this.state.logs.write(name, `${row.displayName} ready on port ${row.port}`);
      this.state.changed('binaries');
      this.state.changed('sync');
    });
  }

  // `then`: what follows once it has stopped (a restart's start), unless a
  // later start or stop comes first.
  stop(name, then) {
    const row = this.get(name);
    if (!row.running) {
      then?.();
      return;
    }
    if (!row.stopping) {
      row.stopping = true;
      this.state.logs.write(name, `${row.displayName} shutting down`);
      this.state.changed('binaries');
    }
    this.later(name, STOP_MS, () => {
      const row = this.rows.get(name);
      if (!row) return;
      Object.assign(row, { running: false, stopping: false, initializing: false, connected: false, healthy: false, pid: 0, startedAt: 0 });
      this.state.changed('binaries');
      this.state.changed('sync');
      then?.();
    });
  }

  restart(name) {
    this.stop(name, () => this.start(name));
  }

  markDownloaded(name) {
    const row = this.add(name);
    Object.assign(row, { downloaded: true, downloadedTimestampUnix: Math.floor(Date.now() / 1000), updateAvailable: false });
    this.state.changed('binaries');
  }

  // The rows as BinaryStatusMsg values.
  list() {
    const activeWallet = this.state.wallets.activeWalletId;
    return [...this.rows.values()].map((r) => {
      const { startedAt, isTestBuild, ...msg } = r;
      return {
        ...msg,
        uptimeSeconds: BigInt(startedAt ? Math.floor((Date.now() - startedAt) / 1000) : 0),
        remoteTimestampUnix: BigInt(r.remoteTimestampUnix),
        downloadedTimestampUnix: BigInt(r.downloadedTimestampUnix),
        loadedWalletId: r.connected && r.chainLayer === 2 ? activeWallet : '',
        startupLogs: [],
      };
    });
  }

  snapshot() {
    return Object.fromEntries([...this.rows].map(([name, r]) => [name, { running: r.running, connected: r.connected, initializing: r.initializing, stopping: r.stopping, downloaded: r.downloaded }]));
  }

  // Which executables exist, which are downloaded and which run (a starting
  // one counts as running, a stopping one as stopped).
  persisted() {
    return [...this.rows.values()].map((r) => ({
      name: r.name, running: r.running && !r.stopping, downloaded: r.downloaded, downloadedTimestampUnix: r.downloadedTimestampUnix,
    }));
  }

  restore(d) {
    for (const r of read.list(d)) {
      const row = this.add(read.text(r.name));
      row.downloaded = read.bool(r.downloaded);
      row.downloadedTimestampUnix = read.int(r.downloadedTimestampUnix);
      if (read.bool(r.running)) this.toResume.push(row.name);
    }
  }

  // POST /state/binaries/<action>: start, stop, set (any row fields, e.g. startupError).
  control(action, body) {
    const name = body.name;
    switch (action) {
      case 'start': this.start(name); break;
      case 'stop': this.stop(name); break;
      case 'clock':
        if (body.hold !== undefined) this.clock.hold(!!body.hold);
        if (body.advanceMs !== undefined) this.clock.advance(Number(body.advanceMs));
        return { held: this.clock.held };
      case 'stop-fails':
        if (body.message == null) this.stopFailures.delete(name);
        else this.stopFailures.set(name, String(body.message));
        break;
      case 'set': {
        // Every field is checked before the row is made or changed: a refused
        // setting leaves nothing behind.
        const fields = Object.entries(body.fields ?? {});
        const existed = this.rows.has(name);
        const row = this.add(name);
        for (const [k] of fields) {
          if (k in row && k !== 'name') continue;
          if (!existed) {
            this.rows.delete(name);
            // Whoever saw the row come sees it go.
            this.state.changed('binaries');
          }
          throw new Error(`binaries: no field "${k}"`);
        }
        for (const [k, v] of fields) row[k] = v;
        this.state.changed('binaries');
        break;
      }
      default: throw new Error(`binaries has no action "${action}"`);
    }
    return this.snapshot()[name];
  }
}
