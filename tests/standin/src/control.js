// The control endpoint for tests: plain HTTP/1.1 with JSON bodies on its own
// loopback port, for the owner of the daemon only (every request carries the
// control token of .standin-control.cookie). See README.md beside this folder
// for the list of commands.
import { Code } from '@connectrpc/connect';
import { MAX_BODY_BYTES, TOO_LARGE, countRefusal, discardBody, readBody } from './admission.js';
import { savingError } from './calls.js';
import { simulateDisk } from './durable.js';
import { Server } from './server.js';

function jsonReplacer(_key, value) {
  return typeof value === 'bigint' ? value.toString() : value;
}

export async function startControl({ port, rt, server, auth, state, info, log, enforcer }) {
  const routes = {
    'GET /status': () => ({ ...info(), counters: server.counters, openConnections: server.connections.size, openStreams: rt.open.size }),
    'GET /token': () => ({ token: auth.token }),
    'POST /token/rotate': (b) => ({ token: auth.rotate(b.mode ?? 'file'), mode: b.mode ?? 'file' }),
    'GET /calls': () => rt.calls.list(), // JSON lines, see below
    'DELETE /calls': () => (rt.calls.clear(), {}),
    'GET /counters': () => ({ ...server.counters, openConnections: server.connections.size }),
    'DELETE /counters': () => {
      server.counters.tcpConnections = 0;
      server.counters.requests = { '1.1': 0, '2': 0 };
      return {};
    },
    'POST /faults': (b) => (rt.setFault(b), { faults: rt.faults }),
    'POST /faults/cut': (b) => (rt.setCut(b), { cuts: rt.cuts }),
    'GET /faults': () => ({ faults: rt.faults, cuts: rt.cuts, silenced: rt.silencesJson() }),
    'DELETE /faults': () => (rt.clearFaults(), {}),
    'POST /streams/silence': (b) => ({ affected: rt.silence(b.method, b.on ?? true, b.afterFrames ?? undefined) }),
    'POST /streams/end': (b) => ({ affected: rt.endStreams(b.method, b.error) }),
    'POST /streams/reset': (b) => ({ affected: rt.resetStreams(b.method) }),
    'POST /connections/goaway': (b) => ({ affected: server.goaway(b.code ?? 0) }),
    'POST /connections/drop': (b) => ({ affected: server.drop(!!b.reset) }),
    'POST /connections/stall': (b) => ({ affected: server.stall(b.on ?? true) }),
    'POST /connections/refuse': async (b) => (await server.refuse(b.on ?? true), { refusing: server.refusing }),
    'POST /reset': async () => {
      rt.clearFaults();
      server.stall(false);
      await server.refuse(false);
      return {};
    },
    'GET /state': () => state.snapshot(),
    'POST /enforcer/answer': (b) => enforcer.queueAnswer(b),
    'DELETE /enforcer/answer': () => ((enforcer.answers = []), {}),
    'POST /answers': (b) => rt.queueAnswer(b),
    'DELETE /answers': () => ((rt.answers = []), {}),
    'POST /faults/disk': (b) => (simulateDisk({ freeBytes: b.freeBytes ?? null, chunkBytes: b.chunkBytes ?? null }), {}),
  };

  const handle = async (req, res, conn) => {
    const url = new URL(req.url, 'http://control');
    if (!auth.controlAllowed(req.headers.authorization)) {
      // Refused from its head, as on the RPC port: nothing of the body is read.
      const cut = countRefusal(req, conn);
      discardBody(req, res, conn, cut);
      if (cut) res.setHeader('connection', 'close');
      res.writeHead(401, { 'content-type': 'application/json', 'www-authenticate': 'Bearer' });
      res.end(JSON.stringify({ error: "the control token is missing or wrong" }));
      return;
    }
    const tooLarge = () => {
      const answer = Buffer.from(JSON.stringify({ error: TOO_LARGE }));
      res.writeHead(413, { 'content-type': 'application/json', 'content-length': answer.length, connection: 'close' });
      res.end(answer);
    };
    // Refused alike whether the head tells the size or reading finds it.
    if (Number(req.headers['content-length'] ?? 0) > MAX_BODY_BYTES) {
      discardBody(req, res, conn, true);
      tooLarge();
      return;
    }
    const bytes = await readBody(req, res, conn, tooLarge);
    if (bytes === null) return;
    const body = bytes.toString('utf8');
    let route = routes[`${req.method} ${url.pathname}`];
    const stateAction = url.pathname.match(/^\/state\/([a-z]+)\/([a-z-]+)$/);
    if (!route && req.method === 'POST' && stateAction) {
      const module = state.modules[stateAction[1]];
      if (module) route = (b) => module.control(stateAction[2], b);
    }
    if (!route) {
      res.writeHead(404, { 'content-type': 'application/json' });
      res.end(JSON.stringify({ error: `no route ${req.method} ${url.pathname}` }));
      return;
    }
    try {
      const parsed = body ? JSON.parse(body) : {};
      const mark = state.before();
      let result = route(parsed);
      if (result instanceof Promise) result = await result;
      // A module's switch may change what announces nothing.
      if (stateAction) state.unannounced();
      try {
        state.keepOrUndo(mark);
      } catch (err) {
        const refusal = savingError(err);
        res.writeHead(507, { 'content-type': 'application/json' });
        res.end(JSON.stringify({ error: refusal.rawMessage, code: refusal.code === Code.ResourceExhausted ? 'resource_exhausted' : 'internal' }));
        return;
      }
      if (url.pathname === '/calls' && req.method === 'GET') {
        res.writeHead(200, { 'content-type': 'application/jsonl' });
        res.end(result.map((c) => JSON.stringify(c, jsonReplacer)).join('\n') + (result.length ? '\n' : ''));
        return;
      }
      res.writeHead(200, { 'content-type': 'application/json' });
      res.end(JSON.stringify(result ?? {}, jsonReplacer));
    } catch (err) {
      log(`control ${req.method} ${url.pathname} failed: ${err.message}`);
      res.writeHead(400, { 'content-type': 'application/json' });
      res.end(JSON.stringify({ error: err.message }));
    }
  };

  const control = new Server({
    log,
    http2: false,
    handler: (req, res, conn) => {
      handle(req, res, conn).catch((err) => {
        res.writeHead(500);
        res.end(String(err?.message ?? err));
      });
    },
  });
  await control.listen(port);
  return control;
}

