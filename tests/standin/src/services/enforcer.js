// The enforcer's services as the daemon forwards them: JSON posted to
// /<service>/<method> on the RPC port, with the same bearer token. Only the
// listed methods exist; answers come from the simulated chain unless a test
// queued its own (POST /enforcer/answer).
import crypto from 'node:crypto';

const METHODS = {
  'zelq.crypto.v1.CryptoService': ['HmacSha512', 'Ripemd160', 'Secp256k1SecretKeyToPublicKey', 'Secp256k1Sign', 'Secp256k1Verify'],
  'zelq.mainchain.v1.ValidatorService': [
    'GetBlockHeaderInfo', 'GetBlockInfo', 'GetBmmHStarCommitment', 'GetChainInfo', 'GetChainTip', 'GetCoinbasePSBT',
    'GetCtip', 'GetSidechainProposals', 'GetSidechains', 'GetTwoWayPegData', 'SubscribeEvents',
  ],
};

function send(res, status, body, type = 'application/json') {
  res.writeHead(status, { 'content-type': type });
  res.end(body);
}

export class Enforcer {
  constructor({ rt, state }) {
    this.rt = rt;
    this.state = state;
    this.answers = []; // { method, status, body, times }
  }

  static isPath(pathname) {
    const m = pathname.match(/^\/([A-Za-z0-9.]+)\/([A-Za-z0-9]+)$/);
    return !!m && m[1] in METHODS;
  }

  // The next `times` calls of method (a full path or a bare name) answer status and body as given.
  queueAnswer({ method, status, body, times }) {
    if (!method) throw new Error('an answer needs a method');
    if (!Number.isInteger(status) || status < 100 || status > 599) throw new Error(`status "${status}" is not an HTTP status`);
    this.answers.push({ method, status, body: typeof body === 'string' ? body : JSON.stringify(body ?? {}), times: times ?? 1 });
    return { queued: this.answers.length };
  }

  takeAnswer(path) {
    const i = this.answers.findIndex((a) => a.method === path || path.endsWith(`/${a.method}`));
    if (i < 0) return undefined;
    const a = this.answers[i];
    if (--a.times <= 0) this.answers.splice(i, 1);
    return a;
  }

  simulated(method, params) {
    const sync = this.state.sync;
    const hash = (h) => crypto.createHash('sha256').update(`block ${h}`).digest('hex');
    switch (method) {
      case 'GetChainTip': return { blockHeaderInfo: { height: sync.tip, blockHash: hash(sync.tip), prevBlockHash: hash(sync.tip - 1) } };
      case 'GetChainInfo': return { network: this.state.configs.network ?? 'signet' };
      case 'GetBlockHeaderInfo': {
        const height = Number(params?.height ?? sync.tip);
        return { headerInfos: [{ height, blockHash: hash(height) }] };
      }
      case 'GetSidechains': return { sidechains: [{ sidechainNumber: 7, description: 'ridovuvi' }] };
      case 'Ripemd160': return { digest: crypto.createHash('ripemd160').update(Buffer.from(String(params?.msg ?? ''), 'hex')).digest('hex') };
      default: return {};
    }
  }

  // Answers the request (its body read whole) when it is one of ours; false when it is not.
  handle(req, res, body) {
    const url = new URL(req.url, 'http://rpc');
    if (!Enforcer.isPath(url.pathname)) return false;
    const path = url.pathname.slice(1);
    const [service, method] = path.split('/');
    this.answer(req, res, body, path, service, method);
    return true;
  }

  answer(req, res, body, path, service, method) {
    const raw = body.toString('utf8');
    const auth = this.rt.auth.check(req.headers.authorization);
    let payload = raw;
    try {
      payload = raw === '' ? null : JSON.parse(raw);
    } catch {
      // recorded as the text it was
    }
    this.rt.calls.push({ time: Date.now(), method: path, httpVersion: req.httpVersion === '2.0' ? '2' : '1.1', auth, payload });
    if (req.method !== 'POST') return send(res, 405, JSON.stringify({ code: 'unimplemented', message: 'POST only' }));
    if (auth !== 'ok') return send(res, 401, JSON.stringify({ code: 'unauthenticated', message: 'token invalid' }));
    if (!METHODS[service].includes(method)) return send(res, 404, JSON.stringify({ code: 'unimplemented', message: `no method ${path}` }));
    const queued = this.takeAnswer(path);
    if (queued) return send(res, queued.status, queued.body);
    if (!String(req.headers['content-type'] ?? '').startsWith('application/json')) {
      return send(res, 415, JSON.stringify({ code: 'invalid_argument', message: 'send application/json' }));
    }
    if (typeof payload !== 'object') return send(res, 400, JSON.stringify({ code: 'invalid_argument', message: 'the body is not JSON' }));
    send(res, 200, JSON.stringify(this.simulated(method, payload)));
  }
}
