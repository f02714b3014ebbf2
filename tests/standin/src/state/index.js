// The simulated world behind the daemon: one module per concern, each holding
// plain data, changing it through its own methods and announcing every change on
// the bus under its topic (watch streams wait on these topics).
import { EventEmitter } from 'node:events';
import path from 'node:path';
import { Damage, FORMAT, VERSION } from '../stateFile.js';
import { capture, putBack } from '../undo.js';
import { Amm } from './amm.js';
import { Auctions } from './auctions.js';
import { Binaries } from './binaries.js';
import { Bmm } from './bmm.js';
import { Configs } from './configs.js';
import { Downloads } from './downloads.js';
import { Explorer } from './explorer.js';
import { Logs } from './logs.js';
import { Node } from './node.js';
import { Resets } from './resets.js';
import { Sync } from './sync.js';
import { Velmora } from './velmora.js';
import { Wallets } from './wallets.js';

export class State {
  constructor({ baseDir, dorvaneDir, network, blockIntervalMs, log }) {
    this.bus = new EventEmitter();
    this.bus.setMaxListeners(0);
    this.log = log;
    this.baseDir = baseDir;
    this.dorvaneDir = dorvaneDir ?? path.join(path.dirname(baseDir), 'dorvane');
    this.logs = new Logs(this);
    this.binaries = new Binaries(this);
    this.sync = new Sync(this);
    this.downloads = new Downloads(this);
    this.configs = new Configs(this, network);
    this.wallets = new Wallets(this);
    this.node = new Node(this);
    this.explorer = new Explorer(this);
    this.velmora = new Velmora(this);
    this.amm = new Amm(this);
    this.auctions = new Auctions(this);
    this.bmm = new Bmm(this);
    this.resets = new Resets(this);
    this.blockIntervalMs = blockIntervalMs;
    this.timers = [];
    this.file = undefined; // the StateFile that keeps this state, once saving is on
    this.changes = 0; // of what is kept, counted
    this.mutations = 0; // of anything but log lines, counted
    this.image = undefined; // what the modules held at `imageAt` mutations
    this.imageAt = -1;
    this.announced = undefined; // topics announced since the last `before()`
  }

  changed(topic) {
    if (!topic.startsWith('logs:')) this.mutations++;
    this.announced?.add(topic);
    this.bus.emit(topic);
    // Log lines and control switches are not kept.
    if (!topic.startsWith('logs:') && topic !== 'control') this.touched();
  }

  // Something kept on disk changed (also where no stream cares).
  touched() {
    this.changes++;
    this.mutations++;
    this.file?.schedule(() => this.persisted());
  }

  // After a call that changed what is kept: on disk before the call is
  // answered, or the call fails (the old file stays, the daemon runs on).
  saveNow() {
    this.file?.saveNow();
  }

  // Marks the state before a call: `keepOrUndo` then saves what the call
  // changed, or puts everything back as it was here. The copy is taken again
  // only when something changed since the last one.
  before() {
    if (this.imageAt !== this.mutations || !this.image) {
      this.image = capture(Object.values(this.modules).filter((m) => m !== this.logs));
      this.imageAt = this.mutations;
    }
    this.announced = new Set();
    return { image: this.image, changes: this.changes };
  }

  // A call is made whole or not at all: what it changed is on disk before it
  // is answered; when it cannot get there, the state in memory goes back to
  // the mark too, so the refused change leaves no trace for any caller.
  keepOrUndo(mark) {
    const announced = this.announced ?? new Set();
    this.announced = undefined;
    if (this.changes === mark.changes) return;
    try {
      this.saveNow();
    } catch (err) {
      this.putBack(mark, announced);
      throw err;
    }
  }

  // A call that failed for its own reason part-way through leaves nothing of
  // what it had changed by then either.
  undo(mark) {
    const announced = this.announced ?? new Set();
    this.announced = undefined;
    this.putBack(mark, announced);
  }

  putBack(mark, announced) {
    putBack(mark.image);
    this.image = undefined;
    this.mutations++;
    // Streams that saw the change see the state as it is again.
    for (const topic of announced) this.bus.emit(topic);
  }

  // Something changed that announces nothing (a test's switch): the next
  // mark copies the state afresh, so that no put-back undoes it.
  unannounced() {
    this.mutations++;
  }

  // The modules a restarted daemon reads back, in the order they are restored.
  get kept() {
    return {
      configs: this.configs, sync: this.sync, binaries: this.binaries, wallets: this.wallets, node: this.node,
      velmora: this.velmora, amm: this.amm, auctions: this.auctions, bmm: this.bmm, explorer: this.explorer,
    };
  }

  persisted() {
    const out = { format: FORMAT, version: VERSION, savedAt: new Date().toISOString() };
    for (const [name, m] of Object.entries(this.kept)) out[name] = m.persisted();
    return out;
  }

  // Throws on any part that does not read; the caller then starts fresh.
  restore(data) {
    for (const [name, m] of Object.entries(this.kept)) {
      if (data[name] === undefined) throw new Damage(`no ${name} part`);
      try {
        m.restore(data[name]);
      } catch (err) {
        // Any other message may quote what the file holds (an unknown name, a phrase).
        throw new Damage(`${name}: ${err instanceof Damage ? err.message : 'a value that does not read'}`);
      }
    }
  }

  // From now on every change is saved to file (a moment later).
  keepIn(file) {
    this.file = file;
  }

  // The last changes, now.
  flush() {
    this.file?.flush(() => this.persisted());
  }

  // Modules addressed by the control endpoint: POST /state/<module>/<action>.
  get modules() {
    return {
      binaries: this.binaries,
      sync: this.sync,
      downloads: this.downloads,
      configs: this.configs,
      wallets: this.wallets,
      logs: this.logs,
      node: this.node,
      explorer: this.explorer,
      velmora: this.velmora,
      amm: this.amm,
      auctions: this.auctions,
      bmm: this.bmm,
      resets: this.resets,
    };
  }

  snapshot() {
    const out = {};
    for (const [name, m] of Object.entries(this.modules)) out[name] = m.snapshot();
    return out;
  }

  // A new mainchain block: every module that follows the chain moves on.
  mine(count = 1) {
    for (let i = 0; i < count; i++) {
      this.sync.mineOne();
      this.node.onBlock();
      this.bmm.onBlock();
    }
  }

  // Once the daemon listens: the clocks run and what ran before runs again.
  start() {
    this.logs.toFiles = true;
    this.timers.push(setInterval(() => this.downloads.tick(), 250));
    if (this.blockIntervalMs > 0) this.timers.push(setInterval(() => this.mine(1), this.blockIntervalMs));
    this.binaries.resume();
  }

  stop() {
    for (const t of this.timers) clearInterval(t);
    this.timers = [];
  }
}
