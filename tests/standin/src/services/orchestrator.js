// orchestrator.v1.OrchestratorService over the simulated state.
import { Code, ConnectError } from '@connectrpc/connect';
import { OrchestratorService } from '../../gen/orchestrator/v1/orchestrator_pb.js';
import { BINARY_TYPES, L1 } from '../state/binaries.js';
import { paced, watch } from './watch.js';

const wire = ({ real, ...file }) => file;
// How long a reset waits for what it stopped (a stop takes ~200 ms).
const STOP_WAIT_MS = 5000;

export function orchestratorService(state, rt) {
  return [OrchestratorService, {
    listBinaries() {
      return { binaries: state.binaries.list() };
    },
    watchBinaries(req, call) {
      return watch(call, { topics: ['binaries'], frame: () => ({ binaries: state.binaries.list() }), heartbeat: { heartbeat: true } });
    },
    getBinaryVersion(req) {
      const row = state.binaries.get(req.name);
      return { version: row.version, binaryPath: row.binaryPath, isTestBuild: row.isTestBuild };
    },
    downloadBinary(req) {
      state.downloads.start(req.name);
      return {};
    },
    stopBinary(req) {
      state.binaries.stopRequested(req.name);
      return {};
    },
    restartDaemon(req) {
      state.binaries.restart(req.name);
      return {};
    },
    restartL1() {
      for (const name of L1) state.binaries.restart(name);
      return {};
    },
    startWithL1(req) {
      state.binaries.startWithL1(req.target);
      return {};
    },
    async *streamLogs(req, call) {
      if (!(req.name in BINARY_TYPES)) throw new ConnectError(`unknown binary "${req.name}"`, Code.NotFound);
      let run = state.logs.current(req.name);
      let sent = 0; // the last sequence sent of `run`
      if (run) {
        const resume = req.runId !== '' && req.runId === run.runId;
        const lines = resume
          ? run.lines.filter((l) => BigInt(l.sequence) > req.afterSequence)
          : run.lines.slice(Math.max(0, run.lines.length - Math.max(0, req.tail)));
        sent = resume ? Number(req.afterSequence) : (run.lines.at(-1)?.sequence ?? 0);
        for (const l of lines) {
          if (!(await call.gate())) return;
          yield { ...l, timestampUnix: BigInt(l.timestampUnix), runId: run.runId, sequence: BigInt(l.sequence) };
          sent = l.sequence;
        }
      }
      for (;;) {
        if ((await call.next([`logs:${req.name}`])) === 'end') return;
        if (!(await call.gate())) return;
        const now = state.logs.current(req.name);
        if (now !== run) {
          run = now;
          sent = 0;
        }
        for (const l of run.lines.filter((x) => x.sequence > sent)) {
          yield { ...l, timestampUnix: BigInt(l.timestampUnix), runId: run.runId, sequence: BigInt(l.sequence) };
          sent = l.sequence;
        }
      }
    },
    getSyncStatus() {
      return state.sync.status();
    },
    watchSyncStatus(req, call) {
      return watch(call, { topics: ['sync'], frame: () => ({ status: state.sync.status() }), heartbeat: { heartbeat: true } });
    },
    getDownloadStatus() {
      return { downloads: state.downloads.list() };
    },
    watchDownloadStatus(req, call) {
      return watch(call, { topics: ['downloads'], frame: () => ({ downloads: state.downloads.list() }), heartbeat: { heartbeat: true } });
    },
    getSidechainBalance(req) {
      if (req.sidechain !== BINARY_TYPES.ridovuvi) return { confirmedSats: 0n, pendingSats: 0n };
      const n = state.node;
      return { confirmedSats: n.availableSats, pendingSats: n.totalSats - n.availableSats };
    },
    gatherFilesToDelete(req) {
      try {
        return { files: state.resets.gather(req.items).map(wire) };
      } catch (err) {
        throw new ConnectError(err.message, Code.InvalidArgument);
      }
    },
    // As the real daemon: what runs on the files is stopped first (the first
    // report comes once it has stopped), then the files go.
    async *deleteFiles(req, call) {
      let steps;
      try {
        steps = state.resets.plan(req.items, req.except);
      } catch (err) {
        throw new ConnectError(err.message, Code.InvalidArgument);
      }
      const stopping = rt.whole(() => state.resets.stopFirst(req.items));
      if (stopping.length) {
        state.log(`DeleteFiles: stopping ${stopping.join(', ')} first`);
        for (let waited = 0; stopping.some((name) => state.binaries.rows.get(name)?.running) && waited < STOP_WAIT_MS; waited += 25) {
          await call.sleep(25);
          if (call.signal.aborted) return;
        }
      }
      yield* paced(call, steps);
    },
    async *resetToBlock(req, call) {
      const tip = state.sync.tip;
      let target = Number.NaN;
      if (/^\d+$/.test(req.target)) target = Number(req.target);
      else if (/^[0-9a-f]{64}$/i.test(req.target)) target = Math.max(0, tip - 3);
      if (!(target >= 0 && target <= tip)) throw new ConnectError(`unknown block "${req.target}"`, Code.InvalidArgument);
      const total = tip - target;
      const frames = [
        { phase: 1, message: `Resolved ${req.target} to height ${target}`, targetHeight: target, tipHeight: tip },
        { phase: 2, message: `Moving back to block ${target}`, coreHeight: target, targetHeight: target, tipHeight: tip },
      ];
      for (let done = 0; done <= total; done += Math.max(1, Math.ceil(total / 4))) {
        frames.push({ phase: 3, message: 'Syncing forward', coreHeight: target + done, blocksDone: done, blocksTotal: total });
      }
      frames.push({ phase: 3, message: 'Syncing forward', coreHeight: tip, blocksDone: total, blocksTotal: total });
      frames.push({ phase: 4, message: 'Checking the enforcer', coreHeight: tip });
      frames.push({ phase: 5, message: `Reset to block ${target} complete`, coreHeight: tip, enforcerChecked: true, enforcerHeight: tip, done: true });
      yield* paced(call, frames);
    },
    shutdown(req) {
      state.log(`Shutdown requested (onlyIfLast=${req.onlyIfLast}, keepL1=${req.keepL1})`);
      return {};
    },
  }];
}
