// Downloads in progress. Each advances a few megabytes per tick; a finished one
// disappears from the list and marks its executable as downloaded.
import { BINARY_TYPES } from './binaries.js';
import { Code, ConnectError } from '@connectrpc/connect';

export class Downloads {
  constructor(state) {
    this.state = state;
    this.active = new Map(); // name -> { mbDownloaded, mbTotal, stepMb, message }
  }

  start(name, { mbTotal = 40, stepMb = 8, message } = {}) {
    if (!(name in BINARY_TYPES)) throw new ConnectError(`unknown binary "${name}"`, Code.NotFound);
    if (this.active.has(name)) return;
    this.active.set(name, { mbDownloaded: 0, mbTotal, stepMb, message: message ?? `Downloading ${name}` });
    this.state.changed('downloads');
  }

  tick() {
    if (this.active.size === 0) return;
    for (const [name, d] of this.active) {
      if (d.stepMb <= 0) continue;
      d.mbDownloaded = Math.min(d.mbTotal, d.mbDownloaded + d.stepMb);
      if (d.mbDownloaded >= d.mbTotal) {
        this.active.delete(name);
        this.state.binaries.markDownloaded(name);
      }
    }
    this.state.changed('downloads');
  }

  // DownloadStatus values.
  list() {
    return [...this.active].map(([name, d]) => ({
      binary: BINARY_TYPES[name], mbDownloaded: BigInt(d.mbDownloaded), mbTotal: BigInt(d.mbTotal), message: d.message,
    }));
  }

  snapshot() {
    return Object.fromEntries(this.active);
  }

  // POST /state/downloads/start {name, mbTotal, stepMb (0 holds it still), message ("" for none)}; /clear.
  control(action, body) {
    if (action === 'start') this.start(body.name, body);
    else if (action === 'clear') { this.active.clear(); this.state.changed('downloads'); }
    else throw new Error(`downloads has no action "${action}"`);
    return this.snapshot();
  }
}
