// Output lines of each managed executable, per run. A run has an id and numbers
// its lines from 1; a restart of the executable (or of the daemon) starts a new run.
import crypto from 'node:crypto';
import { appendBinaryLog, binaryLogFile } from '../logFiles.js';

const KEEP = 2000;

export class Logs {
  constructor(state) {
    this.state = state;
    this.runs = new Map(); // name -> { runId, lines: [{ stream, line, timestampUnix, sequence }] }
    // Lines also go to each executable's log file once the daemon owns its port.
    this.toFiles = false;
  }

  newRun(name) {
    const run = { runId: crypto.randomUUID(), lines: [], next: 1 };
    this.runs.set(name, run);
    this.state.changed(`logs:${name}`);
    return run;
  }

  current(name) {
    return this.runs.get(name);
  }

  write(name, line, stream = 'stdout') {
    const run = this.runs.get(name) ?? this.newRun(name);
    const now = new Date();
    run.lines.push({ stream, line, timestampUnix: Math.floor(now.getTime() / 1000), sequence: run.next++ });
    if (this.toFiles) appendBinaryLog(binaryLogFile(name, this.state.configs), line, now);
    if (run.lines.length > KEEP) run.lines.splice(0, run.lines.length - KEEP);
    this.state.changed(`logs:${name}`);
  }

  snapshot() {
    const out = {};
    for (const [name, run] of this.runs) out[name] = { runId: run.runId, lines: run.lines.length, lastSequence: run.next - 1 };
    return out;
  }

  control(action, body) {
    if (action === 'write') {
      for (const line of [].concat(body.lines ?? body.line ?? [])) this.write(body.name, line, body.stream);
      return this.snapshot()[body.name];
    }
    if (action === 'restart') return { runId: this.newRun(body.name).runId };
    throw new Error(`logs has no action "${action}"`);
  }
}
