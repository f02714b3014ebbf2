// The bearer token: a random value written to <Dorvane folder>/.auth.cookie
// once the daemon owns its port. Rotation either rewrites the cookie or changes
// only the server's copy, so a client that rereads the cookie still holds a
// stale token.
//
// The control endpoint has a token of its own, in .standin-control.cookie
// beside the cookie (owner-only, new at every start): only the user who can
// read the daemon's folder can steer it or ask it for the token.
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { replaceFile } from './durable.js';

export const CONTROL_COOKIE = '.standin-control.cookie';

function newToken() {
  return crypto.randomBytes(32).toString('hex');
}

function matches(header, token) {
  if (!header || !token) return false;
  const want = Buffer.from(`Bearer ${token}`);
  const got = Buffer.from(header);
  return got.length === want.length && crypto.timingSafeEqual(got, want);
}

export class Auth {
  constructor(dorvaneDir) {
    this.cookiePath = path.join(dorvaneDir, '.auth.cookie');
    this.controlPath = path.join(dorvaneDir, CONTROL_COOKIE);
    // Known to nobody until start() writes them: a call that comes before is refused.
    this.token = newToken();
    this.controlToken = newToken();
  }

  // Only once the daemon listens: a daemon that cannot bind changes nothing.
  start() {
    fs.mkdirSync(path.dirname(this.cookiePath), { recursive: true, mode: 0o700 });
    replaceFile(this.controlPath, this.controlToken);
    replaceFile(this.cookiePath, this.token);
  }

  // mode "file": new token, cookie rewritten; mode "server": new token, cookie kept.
  // A cookie that cannot be written leaves the token as it was.
  rotate(mode) {
    if (mode !== 'file' && mode !== 'server') throw new Error(`unknown rotation mode "${mode}"`);
    const token = newToken();
    if (mode === 'file') replaceFile(this.cookiePath, token);
    this.token = token;
    return this.token;
  }

  // "ok", "missing" or "invalid" for an authorization header value.
  check(header) {
    if (!header) return 'missing';
    return matches(header, this.token) ? 'ok' : 'invalid';
  }

  controlAllowed(header) {
    return matches(header, this.controlToken);
  }
}
