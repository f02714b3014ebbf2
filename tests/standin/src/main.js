import fs from 'node:fs';
import path from 'node:path';
import { connectNodeAdapter } from '@connectrpc/connect-node';
import { MAX_BODY_BYTES, readBody, refuseByHead, refuseTooLarge } from './admission.js';
import { parseArgs } from './args.js';
import { Auth } from './auth.js';
import { removeDeadTemps } from './durable.js';
import { DaemonLog, daemonLogFile } from './logFiles.js';
import { stdoutLines } from './lineOutput.js';
import { Runtime, contextValuesFor } from './calls.js';
import { startControl } from './control.js';
import { cutAnswer } from './cuts.js';
import { Server } from './server.js';
import { seedSampleAssets } from './sampleAssets.js';
import { State } from './state/index.js';
import { Damage, StateFile } from './stateFile.js';
import { bmmService } from './services/bmm.js';
import { configServices } from './services/configs.js';
import { Enforcer } from './services/enforcer.js';
import { explorerService } from './services/explorer.js';
import { orchestratorService } from './services/orchestrator.js';
import { ridovuviService } from './services/ridovuvi.js';
import { walletManagerService } from './services/walletmanager.js';

// The log goes to stdout (errors to stderr) and, once the daemon owns its
// port, to craveld.log in its data folder; stdout also carries the ready line.
const daemonLog = new DaemonLog();
function log(message, level = 'info') {
  daemonLog.write(level, message);
}

// A closed or full stdout/stderr costs the lines, never the daemon.
function ignoreBrokenOutput() {
  process.stdout.on('error', () => {});
  process.stderr.on('error', () => {});
}

function listenFailure(err, what, port) {
  const why = err.code === 'EADDRINUSE' ? 'the port is in use (EADDRINUSE: another daemon?)' : err.message;
  return `cannot listen on 127.0.0.1:${port} (${what}): ${why}; exiting, the running daemon and its cookie are left as they are`;
}

// The short name ps and /proc/<pid>/comm show. Not process.title: that
// overwrites the command line, which then no longer names this script, and the
// frontend recognises a daemon run by an interpreter by its script's path there.
function nameProcess(name) {
  try {
    fs.writeFileSync('/proc/self/comm', name);
  } catch {
    // No /proc (not Linux): the name stays the interpreter's.
  }
}

export async function main(argv) {
  const opts = parseArgs(argv);
  if (opts.help) {
    process.stdout.write(`${opts.help}\n`);
    return;
  }
  nameProcess('craveld');
  ignoreBrokenOutput();

  // Nothing on disk changes before the daemon owns its port: a second daemon
  // started on a taken port must leave the cookie, the state and the running
  // daemon alone.
  const auth = new Auth(opts.dorvaneDir);
  // Where the simulated executables keep their files, and the daemon its
  // state: beside the Dorvane folder.
  const baseDir = path.join(path.dirname(opts.dorvaneDir), 'craveld-standin');
  const makeState = () => new State({ baseDir, dorvaneDir: opts.dorvaneDir, network: opts.network ?? 'signet', blockIntervalMs: opts.blockIntervalMs, log });
  const stateFile = new StateFile(path.join(baseDir, 'state.json'), log);
  let state = makeState();
  let outcome = stateFile.load();
  if (outcome.data) {
    try {
      state.restore(outcome.data);
      outcome = { restored: true };
    } catch (err) {
      outcome = { unreadable: err instanceof Damage ? err.message : 'a part that does not read' };
      state = makeState();
    }
  }
  const fresh = !outcome.restored;
  // A network given on the command line wins over the saved one.
  if (opts.network !== undefined) state.configs.startOn(opts.network);
  // Sample data only in a new state: a restart keeps what the user did with it.
  if (opts.sampleAssets && fresh) seedSampleAssets(state);

  const rt = new Runtime({ auth, state, log });
  rt.heartbeatMs = opts.heartbeatMs;
  const services = [
    orchestratorService(state, rt),
    ...configServices(state),
    walletManagerService(state, rt),
    explorerService(state),
    bmmService(state),
    ridovuviService(state),
  ];
  const adapter = connectNodeAdapter({
    routes: (router) => {
      for (const [service, impl] of services) router.service(service, rt.wrap(service, impl));
    },
    contextValues: contextValuesFor,
    // Read before the adapter gets it (readBody); this only backs that up.
    readMaxBytes: MAX_BODY_BYTES,
  });

  const enforcer = new Enforcer({ rt, state });
  const handler = async (req, res, conn) => {
    const pathname = new URL(req.url, 'http://standin').pathname;
    if (refuseByHead(req, res, conn, rt, pathname.replace(/^\//, ''))) return;
    // The whole body first, up to the limit (a size the head does not tell is
    // found here), refused alike on every path; then each reader gets it.
    const body = await readBody(req, res, conn, () => refuseTooLarge(req, res));
    if (body === null) return;
    req.iterator = () => (async function* () {
      if (body.length) yield body;
    })();
    const cut = rt.takeCut(pathname);
    if (cut) cutAnswer(req, res, conn, cut);
    if (enforcer.handle(req, res, body) || rt.answerRaw(req, res, pathname)) return;
    adapter(req, res);
  };
  const server = new Server({ handler, log });
  let port;
  let control;
  try {
    port = await server.listen(opts.port);
  } catch (err) {
    log(listenFailure(err, 'RPC', opts.port), 'error');
    process.exit(1);
  }
  try {
    control = await startControl({
      port: opts.controlPort, rt, server, auth, state, log, enforcer,
      info: () => ({ pid: process.pid, port, controlPort: control.port, dorvaneDir: opts.dorvaneDir, cookiePath: auth.cookiePath }),
    });
  } catch (err) {
    log(listenFailure(err, 'control', opts.controlPort), 'error');
    process.exit(1);
  }

  // The port is ours; a saved state that cannot be used is never replaced
  // unasked: the daemon ends with one line saying why, before it writes anything else.
  if (outcome.unreadable && !opts.freshState) {
    daemonLog.open(daemonLogFile());
    log(stateFile.refusal(outcome), 'error');
    server.close();
    control.close();
    process.exit(1);
  }
  // Now the credentials, the log file and the state.
  try {
    auth.start();
  } catch (err) {
    log(`cannot write the auth cookie ${auth.cookiePath}: ${err.message}; exiting`, 'error');
    process.exit(1);
  }
  daemonLog.open(daemonLogFile());
  // Temp files of writers that died mid-write (never those of a running one).
  // The Dorvane folder is shared with the sibling's daemon: only our own files there.
  const ownTemps = [
    ...removeDeadTemps(baseDir),
    ...removeDeadTemps(opts.dorvaneDir, [path.basename(auth.cookiePath), path.basename(auth.controlPath)]),
  ];
  for (const p of ownTemps) log(`removed ${p}, left by a daemon that stopped while writing`);
  if (outcome.restored) log(`state read back from ${stateFile.file}`);
  else stateFile.startFresh(outcome);
  state.keepIn(stateFile);
  state.start();
  // The frontend's boot: the chain it serves, with its layer-1 stack, as StartWithL1 does.
  if (opts.binary) {
    try {
      state.binaries.startWithL1(opts.binary);
    } catch (err) {
      log(`cannot start ${opts.binary}: ${err.rawMessage ?? err.message}`, 'error');
    }
  }
  state.flush();

  log(`started with ${opts.bootArgs.length ? opts.bootArgs.join(' ') : 'no boot arguments'}`);
  if (opts.ignored.length) log(`ignoring unknown arguments ${opts.ignored.join(' ')}`);
  log(`auth cookie ${auth.cookiePath}`);

  const stop = (signal) => {
    log(`${signal}: shutting down`);
    state.stop();
    state.flush();
    server.close();
    control.close();
    process.exit(0);
  };
  process.on('SIGINT', () => stop('SIGINT'));
  process.on('SIGTERM', () => stop('SIGTERM'));
  if (opts.exitWithStdin) {
    // A test that starts the stand-in keeps its stdin open; when the test
    // process dies, the pipe closes and the stand-in goes with it.
    process.stdin.on('end', () => stop('stdin closed'));
    process.stdin.on('error', () => stop('stdin closed'));
    process.stdin.resume();
  }

  if (opts.exitWithOwner) {
    const owner = setInterval(() => {
      try {
        process.kill(opts.ownerPid, 0);
      } catch (err) {
        if (err.code === 'ESRCH') stop(`owner ${opts.ownerPid} gone`);
      }
    }, 500);
    owner.unref();
  }

  // Last, so that whoever waits for this line finds the daemon fully up (signal
  // handlers included): programs that start the stand-in read the ports from it.
  stdoutLines.write(`listening 127.0.0.1:${port} control ${control.port}\n`);
}
