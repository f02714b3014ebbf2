// Command line of the stand-in. The boot arguments that the frontend passes to the
// real daemon (--binary=, --force-backend, --owner-pid=) are echoed to the log;
// --binary= starts that chain with its layer-1 stack once the daemon listens.
import os from 'node:os';
import path from 'node:path';

const USAGE = `usage: craveld [--port N] [--control-port N] [--dorvane-dir DIR]
               [--heartbeat-ms N] [--block-interval-ms N] [--network NAME]
               [--exit-with-stdin] [--sample-assets] [--fresh-state]
               [--binary=NAME] [--force-backend] [--owner-pid=PID]`;

export function portOffset(env) {
  const raw = env.DORVANE_PORT_OFFSET ?? '';
  if (raw === '') return 0;
  const n = Number(raw);
  if (!/^\d+$/.test(raw) || n > 7500) {
    throw new Error(`DORVANE_PORT_OFFSET="${raw}": give an integer from 0 to 7500`);
  }
  return n;
}

// <DORVANE_HOME>/.local/share, else XDG_DATA_HOME, else <HOME>/.local/share; then "dorvane".
export function defaultDorvaneDir(env) {
  let base;
  if (env.DORVANE_HOME) base = path.join(env.DORVANE_HOME, '.local', 'share');
  else if (env.XDG_DATA_HOME) base = env.XDG_DATA_HOME;
  else base = path.join(env.HOME || os.homedir(), '.local', 'share');
  return path.join(base, 'dorvane');
}

function integer(name, value, min, max) {
  const n = Number(value);
  if (!/^\d+$/.test(String(value)) || n < min || n > max) throw new Error(`${name}: "${value}" is not an integer from ${min} to ${max}`);
  return n;
}

export function parseArgs(argv, env = process.env) {
  const opts = {
    port: undefined,
    controlPort: 0,
    dorvaneDir: undefined,
    heartbeatMs: 4000,
    blockIntervalMs: undefined,
    network: undefined, // given: wins over the saved network
    binary: undefined,
    forceBackend: false,
    ownerPid: undefined,
    exitWithStdin: false,
    freshState: false,
    bootArgs: [],
    ignored: [],
  };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const eq = arg.indexOf('=');
    const name = eq > 0 ? arg.slice(0, eq) : arg;
    const takeValue = () => {
      if (eq > 0) return arg.slice(eq + 1);
      if (i + 1 >= argv.length) throw new Error(`${name} needs a value`);
      return argv[++i];
    };
    switch (name) {
      case '--port': opts.port = integer(name, takeValue(), 0, 65535); break;
      case '--control-port': opts.controlPort = integer(name, takeValue(), 0, 65535); break;
      case '--dorvane-dir': opts.dorvaneDir = path.resolve(takeValue()); break;
      case '--heartbeat-ms': opts.heartbeatMs = integer(name, takeValue(), 10, 5000); break;
      case '--block-interval-ms': opts.blockIntervalMs = integer(name, takeValue(), 0, 86400000); break;
      case '--network': opts.network = takeValue(); break;
      case '--binary': opts.binary = takeValue(); opts.bootArgs.push(arg); break;
      case '--force-backend': opts.forceBackend = true; opts.bootArgs.push(arg); break;
      case '--owner-pid': opts.ownerPid = integer(name, takeValue(), 1, 2 ** 31); opts.bootArgs.push(arg); break;
      case '--exit-with-stdin': opts.exitWithStdin = true; break;
      case '--fresh-state': opts.freshState = true; break;
      case '--sample-assets': opts.sampleAssets = true; break;
      case '--help': case '-h': return { help: USAGE };
      default: opts.ignored.push(arg);
    }
  }
  if (opts.blockIntervalMs === undefined) {
    // Tests that let the frontend start the daemon (with the frontend's
    // arguments only) set the interval here; 0 mines only on command.
    const fromEnv = env.CRAVELD_STANDIN_BLOCK_INTERVAL_MS;
    opts.blockIntervalMs = fromEnv ? integer('CRAVELD_STANDIN_BLOCK_INTERVAL_MS', fromEnv, 0, 86400000) : 5000;
  }
  if (opts.port === undefined) opts.port = 30400 + portOffset(env);
  if (opts.dorvaneDir === undefined) opts.dorvaneDir = defaultDorvaneDir(env);
  // Tests that let the frontend start the daemon set this, so that the daemon
  // goes with the test process even when the test crashes.
  opts.exitWithOwner = env.CRAVELD_STANDIN_EXIT_WITH_OWNER === '1' && opts.ownerPid !== undefined;
  return opts;
}
