// The simulated world behind the daemon: one module per concern, each holding
// plain data, changing it through its own methods and announcing every change on
// the bus under its topic (watch streams wait on these topics).
import { EventEmitter } from 'node:events';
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
  constructor({ baseDir, network, blockIntervalMs, log }) {
    this.bus = new EventEmitter();
    this.bus.setMaxListeners(0);
    this.log = log;
    this.baseDir = baseDir;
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
  }

  changed(topic) {
    this.bus.emit(topic);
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

  start() {
    this.timers.push(setInterval(() => this.downloads.tick(), 250));
    if (this.blockIntervalMs > 0) this.timers.push(setInterval(() => this.mine(1), this.blockIntervalMs));
  }

  stop() {
    for (const t of this.timers) clearInterval(t);
    this.timers = [];
  }
}
