// Log files: the daemon's own (craveld.log in its data folder) and one per simulated
// executable, where the frontend's log pages read the real one's. Lines start
// with the UTC time ("2026-01-01T12:00:00Z "), as the log pages show them.
//
// A log line that cannot be written (a full disk, a closed stdout or stderr) is dropped:
// logging never takes the daemon down.
import fs from 'node:fs';
import path from 'node:path';
import { dataFolder, localShare } from './dataFolders.js';
import { stderrLines, stdoutLines } from './lineOutput.js';

export function stamped(line, now = new Date()) {
  return `${now.toISOString().slice(0, 19)}Z ${line}\n`;
}

// Like the program's own debug.log: a file that would pass the limit is first
// moved to <file>.1 (replacing the one before), so each log holds at most twice
// the limit on disk however long the daemon runs. CRAVELD_STANDIN_LOG_MAX_BYTES
// lets a test reach the limit quickly.
export const LOG_MAX_BYTES = Number(process.env.CRAVELD_STANDIN_LOG_MAX_BYTES) > 0
  ? Number(process.env.CRAVELD_STANDIN_LOG_MAX_BYTES)
  : 20 * 1024 * 1024;

function sizeOf(file) {
  try {
    return fs.statSync(file).size;
  } catch {
    return 0;
  }
}

function append(file, text) {
  try {
    fs.mkdirSync(path.dirname(file), { recursive: true, mode: 0o700 });
    const size = sizeOf(file);
    if (size > 0 && size + Buffer.byteLength(text) > LOG_MAX_BYTES) fs.renameSync(file, `${file}.1`);
    fs.appendFileSync(file, text, { mode: 0o600 });
    return true;
  } catch {
    return false;
  }
}

// The daemon's own log: stdout (errors: stderr), and from open() on also the file. Lines of
// before open() (before the daemon owns its port) go to the file then.
export class DaemonLog {
  constructor() {
    this.file = undefined;
    this.early = [];
  }

  write(level, message) {
    const text = level === 'error' ? `error: ${message}` : message;
    // Errors on stderr, the rest on stdout: whoever shows the output marks
    // stderr as failures.
    (level === 'error' ? stderrLines : stdoutLines).write(`craveld: ${text}\n`);
    const line = stamped(`${level.toUpperCase()} ${message}`);
    if (this.file) append(this.file, line);
    else this.early.push(line);
  }

  open(file) {
    this.file = file;
    append(file, this.early.join(''));
    this.early = [];
  }
}

// The daemon's own log, in its folder where the frontend's log page looks:
// <home>/.local/share/craveld/craveld.log, as for the executables it manages.
export function daemonLogFile(env = process.env) {
  return path.join(localShare(env), 'craveld', 'craveld.log');
}

// The file the frontend's log page opens for an executable, or undefined for
// one it has no log file for. Folders follow the daemon's configuration: the
// data folder of bitcoin.conf, the `datadir` of the enforcer's and the
// sidechain's settings, else their default folders.
export function binaryLogFile(name, configs, env = process.env) {
  switch (name) {
    case 'bitcoind': return path.join(dataFolder(name, configs, env), 'debug.log');
    case 'enforcer': return path.join(dataFolder(name, configs, env), 'wardline_enforcer.log');
    case 'ridovuvi': return path.join(dataFolder(name, configs, env), 'logs', 'v0.0.0', 'ridovuvi.log');
    default: return undefined;
  }
}

export function appendBinaryLog(file, line, now) {
  return file ? append(file, stamped(line, now)) : false;
}
