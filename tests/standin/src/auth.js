// The bearer token: a random value written to <Dorvane folder>/.auth.cookie at
// start. Rotation either rewrites the cookie or changes only the server's copy,
// so a client that rereads the cookie still holds a stale token.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

export class Auth {
  constructor(dorvaneDir) {
    this.cookiePath = path.join(dorvaneDir, '.auth.cookie');
    this.token = '';
  }

  start() {
    fs.mkdirSync(path.dirname(this.cookiePath), { recursive: true });
    return this.rotate('file');
  }

  // mode "file": new token, cookie rewritten; mode "server": new token, cookie kept.
  rotate(mode) {
    if (mode !== 'file' && mode !== 'server') throw new Error(`unknown rotation mode "${mode}"`);
    this.token = crypto.randomBytes(32).toString('hex');
    if (mode === 'file') {
      // Written whole and renamed, so a reader never sees half a token.
      const tmp = `${this.cookiePath}.${process.pid}.tmp`;
      fs.writeFileSync(tmp, this.token, { mode: 0o600 });
      fs.renameSync(tmp, this.cookiePath);
    }
    return this.token;
  }

  // "ok", "missing" or "invalid" for an authorization header value.
  check(header) {
    if (!header) return 'missing';
    const want = Buffer.from(`Bearer ${this.token}`);
    const got = Buffer.from(header);
    return got.length === want.length && crypto.timingSafeEqual(got, want) ? 'ok' : 'invalid';
  }
}
