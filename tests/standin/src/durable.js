// Files that hold secrets or the daemon's state are replaced whole: the text
// goes to an owner-only temp file beside the target, every byte of it is
// checked onto the disk (a short write is continued, file and folder are
// synced), and only then is it renamed over the target. Any failure removes
// the temp file and leaves the old target as it was.
//
// Temp files are named <target>.<pid>.tmp, so a later daemon can tell those
// of a writer that died (its pid gone) from those of one still running.
import fs from 'node:fs';
import path from 'node:path';

// The disk as seen by the writers; a test may put a full disk in its place.
export const disk = {
  write: (fd, buffer, offset, length) => fs.writeSync(fd, buffer, offset, length),
};

// A simulated nearly full disk: `freeBytes` left (null: no limit), and at most
// `chunkBytes` taken per write call (null: as many as asked), as the kernel
// may answer a write with fewer bytes than given.
export function simulateDisk({ freeBytes = null, chunkBytes = null } = {}) {
  let free = freeBytes;
  if (free === null && chunkBytes === null) {
    disk.write = (fd, buffer, offset, length) => fs.writeSync(fd, buffer, offset, length);
    return;
  }
  disk.write = (fd, buffer, offset, length) => {
    let n = length;
    if (chunkBytes !== null) n = Math.min(n, chunkBytes);
    if (free !== null) {
      if (free <= 0 && n > 0) {
        const err = new Error('ENOSPC: no space left on device, write');
        err.code = 'ENOSPC';
        throw err;
      }
      n = Math.min(n, free);
    }
    const written = fs.writeSync(fd, buffer, offset, n);
    if (free !== null) free -= written;
    return written;
  };
}

function writeAll(fd, buffer) {
  let offset = 0;
  while (offset < buffer.length) {
    const n = disk.write(fd, buffer, offset, buffer.length - offset);
    if (!(n > 0)) {
      const err = new Error(`short write: ${offset} of ${buffer.length} bytes`);
      err.code = 'EIO';
      throw err;
    }
    offset += n;
  }
}

function syncFolder(folder) {
  let fd;
  try {
    fd = fs.openSync(folder, 'r');
    fs.fsyncSync(fd);
  } catch (err) {
    // Some file systems refuse to sync a folder; the rename itself stands.
    if (err.code !== 'EINVAL' && err.code !== 'EISDIR' && err.code !== 'EBADF') throw err;
  } finally {
    if (fd !== undefined) fs.closeSync(fd);
  }
}

export function tempPathOf(file, pid = process.pid) {
  return `${file}.${pid}.tmp`;
}

// Replaces `file` with `text` whole, or throws and leaves it untouched.
export function replaceFile(file, text, { mode = 0o600 } = {}) {
  const tmp = tempPathOf(file);
  const buffer = Buffer.isBuffer(text) ? text : Buffer.from(text, 'utf8');
  // A file of that name can only be one of an earlier process with this pid.
  fs.rmSync(tmp, { force: true });
  const fd = fs.openSync(tmp, fs.constants.O_WRONLY | fs.constants.O_CREAT | fs.constants.O_EXCL, mode);
  let done = false;
  try {
    try {
      fs.fchmodSync(fd, mode); // the umask never widens it
      writeAll(fd, buffer);
      fs.fsyncSync(fd);
    } finally {
      fs.closeSync(fd);
    }
    fs.renameSync(tmp, file);
    done = true;
    syncFolder(path.dirname(file));
  } finally {
    if (!done) fs.rmSync(tmp, { force: true });
  }
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch (err) {
    return err.code === 'EPERM';
  }
}

// Removes the temp files (`<name>.<pid>.tmp`) of writers that are gone from
// a folder: of the given names only, or of every name when none are given;
// answers the paths removed.
export function removeDeadTemps(folder, names = undefined) {
  const removed = [];
  let entries;
  try {
    entries = fs.readdirSync(folder);
  } catch {
    return removed;
  }
  for (const name of entries) {
    const m = name.match(/^(.+)\.(\d+)\.tmp$/);
    if (!m || (names && !names.includes(m[1]))) continue;
    const pid = Number(m[2]);
    if (pid === process.pid || (pid > 0 && alive(pid))) continue;
    const p = path.join(folder, name);
    try {
      if (!fs.lstatSync(p).isFile()) continue;
      fs.rmSync(p, { force: true });
      removed.push(p);
    } catch {
      // Gone already, or not ours to remove.
    }
  }
  return removed;
}
