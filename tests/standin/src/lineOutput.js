// The daemon's lines on stdout and stderr. Where one is a file (the frontend
// keeps the output of a daemon it starts in logs/craveld.stdout.log and
// logs/craveld.stderr.log), each line is written through the disk writers use
// (durable.js, so a test's full disk reaches it too) and a line a full disk
// cuts short is ended before the next one, which would otherwise continue the
// fragment. A pipe or terminal gets the stream's own write, as before.
import fs from 'node:fs';
import { disk } from './durable.js';

export class LineOutput {
  constructor(fd, stream) {
    this.fd = fd;
    this.stream = stream;
    this.torn = false;
    try {
      this.isFile = fs.fstatSync(fd).isFile();
    } catch {
      this.isFile = false;
    }
  }

  // Throws nothing: a line that cannot be written is lost, never the daemon.
  write(text) {
    if (!this.isFile) {
      try {
        this.stream.write(text);
      } catch {
        // The stream gone.
      }
      return;
    }
    const out = Buffer.from(this.torn ? `\n${text}` : text);
    let done = 0;
    try {
      while (done < out.length) {
        const n = disk.write(this.fd, out, done, out.length - done);
        if (!(n > 0)) throw new Error('short write');
        done += n;
      }
      this.torn = false;
    } catch {
      if (done === 0) return;
      this.torn = true;
      // Ended at once when the disk still takes a byte.
      try {
        if (disk.write(this.fd, Buffer.from('\n'), 0, 1) === 1) this.torn = false;
      } catch {
        // Ended before the next line instead.
      }
    }
  }
}

export const stdoutLines = new LineOutput(1, process.stdout);
export const stderrLines = new LineOutput(2, process.stderr);
