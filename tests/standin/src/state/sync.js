// Sync progress: a mainchain whose tip grows by one block per mined block, the
// local Bitcoin Core and the enforcer following it while they run, and each
// running sidechain adding one block per mainchain block. Tests can pin any value.
import { read } from '../stateFile.js';
import { SIDECHAIN_TYPES } from './binaries.js';

export class Sync {
  constructor(state) {
    this.state = state;
    this.tip = 1000;
    this.sideHeights = { ridovuvi: 100 };
    this.pinned = {}; // chain -> ChainSync fields that override the simulation
    this.walletSyncStatus = '';
  }

  mineOne() {
    this.tip++;
    for (const name of Object.keys(SIDECHAIN_TYPES)) {
      if (this.state.binaries.isRunning(name)) this.sideHeights[name] = (this.sideHeights[name] ?? 0) + 1;
    }
    if (this.state.binaries.isRunning('bitcoind')) this.state.logs.write('bitcoind', `UpdateTip: new best height=${this.tip}`);
    if (this.state.binaries.isRunning('ridovuvi')) this.state.logs.write('ridovuvi', `connected block ${this.sideHeight('ridovuvi')}`);
    this.state.changed('sync');
  }

  sideHeight(name) {
    return this.sideHeights[name] ?? 0;
  }

  chain(key, runningName, height) {
    const now = BigInt(Math.floor(Date.now() / 1000));
    const running = runningName === undefined || this.state.binaries.isRunning(runningName);
    const base = running
      ? { blocks: height, headers: height, time: now, error: '', mainchainTipHeight: this.tip }
      : { blocks: 0, headers: 0, time: 0n, error: `${runningName} is not running`, mainchainTipHeight: this.tip };
    const pin = this.pinned[key] ?? {};
    const out = { verifiedBlocks: 0, verifiedGoal: 0, mainchainSyncPhase: 0, ...base, ...pin };
    if (typeof out.time !== 'bigint') out.time = BigInt(out.time);
    return out;
  }

  // The GetSyncStatusResponse value.
  status() {
    const sidechains = [];
    for (const [name, type] of Object.entries(SIDECHAIN_TYPES)) {
      if (!this.state.binaries.isRunning(name) && !this.pinned[name]) continue;
      sidechains.push({ type, sync: this.chain(name, name, this.sideHeight(name)) });
    }
    return {
      mainchain: this.chain('mainchain', 'bitcoind', this.tip),
      enforcer: this.chain('enforcer', 'enforcer', this.tip),
      sidechains,
      walletSyncStatus: this.walletSyncStatus,
      chainSource: this.pinned.chainSource ? this.chain('chainSource', undefined, 0) : undefined,
    };
  }

  snapshot() {
    return { tip: this.tip, sideHeights: this.sideHeights, pinned: this.pinned };
  }

  persisted() {
    return { tip: this.tip, sideHeights: this.sideHeights };
  }

  restore(d) {
    read.object(d);
    this.tip = read.int(d.tip);
    this.sideHeights = Object.fromEntries(Object.entries(read.object(d.sideHeights)).map(([k, v]) => [k, read.int(v)]));
  }

  // POST /state/sync/mine {count}; /state/sync/pin {chain, fields}; /state/sync/unpin {chain}.
  control(action, body) {
    switch (action) {
      case 'mine': this.state.mine(body.count ?? 1); break;
      case 'pin': this.pinned[body.chain] = { ...(this.pinned[body.chain] ?? {}), ...body.fields }; this.state.changed('sync'); break;
      case 'unpin': if (body.chain) delete this.pinned[body.chain]; else this.pinned = {}; this.state.changed('sync'); break;
      case 'wallet-status': this.walletSyncStatus = String(body.text ?? ''); this.state.changed('sync'); break;
      default: throw new Error(`sync has no action "${action}"`);
    }
    return this.snapshot();
  }
}
