// Every RPC goes through here: the bearer-token check, the call log, the
// per-method faults (delay, error), and the registry of open streams on which
// the stream faults act (silence, end, reset with CANCEL).
import http2 from 'node:http2';
import { create, fromJson, toJson } from '@bufbuild/protobuf';
import { Code, ConnectError, createContextKey, createContextValues } from '@connectrpc/connect';
import { CallLog } from './callLog.js';

// More frames than any stream of the simulation sends.
const MAX_SILENCE_FRAMES = 100000;

const kNode = createContextKey(undefined, { description: 'node request' });

export function contextValuesFor(req) {
  return createContextValues().set(kNode, req);
}

// "orchestrator.v1.OrchestratorService/ListBinaries" matches itself, "ListBinaries" and "*".
function matches(pattern, path) {
  if (!pattern || pattern === '*') return true;
  return pattern === path || path.endsWith(`/${pattern}`);
}

function parseCode(code) {
  if (typeof code === 'number') return code;
  const key = String(code ?? 'unknown').replace(/(^|_)([a-z])/g, (_, __, c) => c.toUpperCase());
  if (Code[key] === undefined) throw new Error(`unknown Connect code "${code}"`);
  return Code[key];
}

function faultError(fault) {
  return new ConnectError(fault.error.message ?? '', parseCode(fault.error.code));
}

// Its abort listener goes with it when the time is up: a stream that pauses
// between frames must not add one to its call for every pause.
function sleep(ms, signal) {
  return new Promise((resolve) => {
    const onAbort = () => {
      clearTimeout(timer);
      resolve();
    };
    const timer = setTimeout(() => {
      signal?.removeEventListener('abort', onAbort);
      resolve();
    }, ms);
    signal?.addEventListener('abort', onAbort, { once: true });
  });
}

class Call {
  constructor(rt, path, method, ctx) {
    this.rt = rt;
    this.path = path;
    this.method = method;
    this.ctx = ctx;
    this.signal = ctx.signal;
    this.node = ctx.values.get(kNode);
    this.ended = undefined; // set by the control: { error }
    this.wake = undefined;
    this.entry = undefined; // its line in the call log
    this.sent = 0; // frames sent so far (streams)
  }

  get httpVersion() {
    return this.node?.httpVersion === '2.0' ? '2' : '1.1';
  }

  // Resolves on the first of: a change of one of the topics, `ms` passed, the
  // stream ended by the control, the client gone. Gives "change", "timeout" or "end".
  next(topics, ms) {
    if (this.ended || this.signal.aborted) return Promise.resolve('end');
    return new Promise((resolve) => {
      let timer;
      const done = (why) => {
        clearTimeout(timer);
        for (const t of topics) this.rt.state.bus.off(t, onChange);
        this.signal.removeEventListener('abort', onAbort);
        this.wake = undefined;
        resolve(why);
      };
      const onChange = () => done('change');
      const onAbort = () => done('end');
      for (const t of topics) this.rt.state.bus.on(t, onChange);
      this.signal.addEventListener('abort', onAbort, { once: true });
      this.wake = () => done('end');
      if (ms !== undefined) timer = setTimeout(() => done('timeout'), ms);
    });
  }

  // Waits while the stream is silenced. False when the stream is to end.
  async gate() {
    while (this.rt.silenced(this.path, this.sent) && !this.ended && !this.signal.aborted) {
      await this.next(['control'], undefined);
    }
    return !this.ended && !this.signal.aborted;
  }

  // The end of a stream that the control asked for: normal, or with an error.
  finishIfEnded() {
    if (this.ended?.error) throw this.ended.error;
  }

  sleep(ms) {
    return sleep(ms, this.signal);
  }
}

function answerJson(schema, answer) {
  try {
    return toJson(schema, create(schema, answer), { alwaysEmitImplicit: false });
  } catch {
    return null;
  }
}

// The code as the fault commands spell it ("not_found").
function errorJson(err) {
  const e = ConnectError.from(err);
  const name = Code[e.code] ?? 'Unknown';
  return { code: name.replace(/[A-Z]/g, (c, i) => (i ? '_' : '') + c.toLowerCase()), message: e.rawMessage };
}

// A change that did not reach the disk, as the caller sees it.
export function savingError(err) {
  const full = err.code === 'ENOSPC' || err.code === 'EDQUOT';
  return new ConnectError(`cannot save the daemon's state: ${full ? 'no space left on the disk' : err.message}; the change is not kept`,
    full ? Code.ResourceExhausted : Code.Internal);
}

export class Runtime {
  constructor({ auth, state, log }) {
    this.auth = auth;
    this.state = state;
    this.log = log;
    this.faults = []; // { method, delayMs, error, times, afterFrames }
    this.cuts = []; // { method, afterBytes, encoding, times }
    this.silences = new Map(); // method -> the frames each stream sends before it goes silent
    this.calls = new CallLog();
    this.open = new Set(); // open stream calls
    this.answers = []; // { method, message, bytes, times, delayMs }: queued answers of unary calls
  }

  // The next `times` unary calls of a method answer `message` (protobuf JSON of
  // the answer type) or `bytes` (base64: the body as sent, decodable or not).
  // `delayMs` holds a message answer back after it is made, as an answer that is
  // slow on its way: a later call can overtake it.
  queueAnswer({ method, message, bytes, times, delayMs }) {
    if (!method || method === '*') throw new Error('an answer needs a method');
    if ((message === undefined) === (bytes === undefined)) throw new Error('an answer needs either message or bytes');
    this.answers.push({ method, message, bytes: bytes === undefined ? undefined : Buffer.from(bytes, 'base64'), times: times ?? 1, delayMs });
    return { queued: this.answers.length };
  }

  // The first queued answer for a path ("pkg.Service/Method"); taken (counted as
  // used) only when `kind` ("message" or "bytes") is what it holds.
  takeAnswer(path, kind) {
    const i = this.answers.findIndex((a) => matches(a.method, path));
    if (i < 0 || this.answers[i][kind] === undefined) return undefined;
    const a = this.answers[i];
    if (--a.times <= 0) this.answers.splice(i, 1);
    return a;
  }

  // Answers a unary call with queued raw bytes, past the Connect server: checks
  // the token and logs the call as the server would (payload null, "rawResponse"
  // the bytes in base64).
  answerRaw(req, res, urlPath) {
    const path = urlPath.replace(/^\//, '');
    const answer = this.takeAnswer(path, 'bytes');
    if (!answer) return false;
    const auth = this.auth.check(req.headers.authorization);
    this.calls.push({ time: Date.now(), method: path, httpVersion: req.httpVersion === '2.0' ? '2' : '1.1', auth, payload: null, rawResponse: answer.bytes.toString('base64') });
    // The request body (read whole before) is not looked at.
    if (auth !== 'ok') {
      res.writeHead(401, { 'content-type': 'application/json' });
      res.end(JSON.stringify({ code: 'unauthenticated', message: 'token invalid' }));
      return true;
    }
    res.writeHead(200, { 'content-type': 'application/proto', 'content-length': answer.bytes.length });
    res.end(answer.bytes);
    return true;
  }

  // Whether a stream of `path` that has sent `sent` frames is to stay silent.
  silenced(path, sent) {
    for (const [m, afterFrames] of this.silences) if (matches(m, path) && sent >= afterFrames) return true;
    return false;
  }

  // Checks and logs one call, then applies the faults set for its method.
  async admit(call, request) {
    const auth = this.auth.check(call.ctx.requestHeader.get('authorization'));
    let payload;
    try {
      payload = toJson(call.method.input, request, { alwaysEmitImplicit: false });
    } catch {
      payload = null;
    }
    call.entry = {
      time: Date.now(),
      method: call.path,
      httpVersion: call.httpVersion,
      auth,
      payload,
    };
    this.calls.push(call.entry);
    if (auth !== 'ok') throw new ConnectError('token invalid', Code.Unauthenticated);
    const fault = this.faults.find((f) => matches(f.method, call.path));
    if (!fault) return undefined;
    if (fault.times !== undefined && --fault.times <= 0) this.faults.splice(this.faults.indexOf(fault), 1);
    if (fault.delayMs) await call.sleep(fault.delayMs);
    // A stream with afterFrames fails once it has sent that many frames.
    if (fault.error && !(call.method.methodKind !== 'unary' && fault.afterFrames)) throw faultError(fault);
    return fault;
  }

  // What a call changed goes to disk before the call is answered; when it
  // cannot, the caller hears so, and neither the file nor the state in memory
  // keeps anything of it.
  keep(mark) {
    try {
      this.state.keepOrUndo(mark);
    } catch (err) {
      throw savingError(err);
    }
  }

  // A change a stream makes on its way (a reset's stops, a restore's wallets)
  // is made whole or not at all, as a unary call's: `fn` runs at once, and
  // what it changed is on disk before the stream says so, or the stream ends
  // with the error and the state is as it was.
  whole(fn) {
    // A fresh copy: what the simulation changed without a word since the
    // last one must not be put back with the stream's change.
    this.state.unannounced();
    const mark = this.state.before();
    let result;
    try {
      result = fn();
    } catch (err) {
      this.state.undo(mark);
      throw err;
    }
    this.keep(mark);
    return result;
  }

  // Wraps a service implementation; every method of the service must be present.
  wrap(service, impl) {
    const wrapped = {};
    for (const method of service.methods) {
      const fn = impl[method.localName];
      if (typeof fn !== 'function') throw new Error(`${service.typeName}/${method.name} has no handler`);
      const path = `${service.typeName}/${method.name}`;
      const rt = this;
      if (method.methodKind === 'unary') {
        // A unary call's line also gets what it answered: "response" (protobuf
        // JSON) or "error" {code, message}.
        wrapped[method.localName] = async (req, ctx) => {
          const call = new Call(rt, path, method, ctx);
          try {
            await rt.admit(call, req);
            const queued = rt.takeAnswer(path, 'message');
            const mark = rt.state.before();
            let answer = queued ? fromJson(method.output, queued.message) : fn.call(impl, req, call);
            if (answer instanceof Promise) answer = await answer;
            // In the turn of the change, before a stream that saw it can send it on.
            rt.keep(mark);
            if (queued?.delayMs) await call.sleep(queued.delayMs);
            if (call.entry) rt.calls.note(call.entry, 'response', answerJson(method.output, answer));
            return answer;
          } catch (err) {
            if (call.entry) rt.calls.note(call.entry, 'error', errorJson(err));
            throw err;
          }
        };
      } else {
        wrapped[method.localName] = async function* (req, ctx) {
          const call = new Call(rt, path, method, ctx);
          const fault = await rt.admit(call, req);
          rt.open.add(call);
          try {
            const failsAfter = fault?.afterFrames && fault.error ? fault.afterFrames : undefined;
            // Counted here, so that a silence after some frames holds every
            // stream at that count, also one that sends several frames per turn.
            for await (const frame of fn.call(impl, req, call)) {
              if (!(await call.gate())) break;
              call.sent++;
              yield frame;
              if (failsAfter !== undefined && call.sent >= failsAfter) throw faultError(fault);
            }
            call.finishIfEnded();
          } finally {
            rt.open.delete(call);
          }
        };
      }
    }
    return wrapped;
  }

  // Control operations; each gives the number of streams it touched.

  setFault({ method, delayMs, error, times, afterFrames }) {
    if (!method) throw new Error('a fault needs a method (or "*")');
    if (error) parseCode(error.code);
    this.faults = this.faults.filter((f) => f.method !== method);
    if (delayMs || error) this.faults.push({ method, delayMs: delayMs ?? 0, error, times, afterFrames });
  }

  // Cuts the next answers of a method short (see cuts.js).
  setCut({ method, afterBytes, encoding, times }) {
    if (!method) throw new Error('a cut needs a method (or "*")');
    if (!Number.isInteger(afterBytes)) throw new Error('a cut needs an integer afterBytes');
    if (encoding !== undefined && encoding !== 'length' && encoding !== 'chunked') throw new Error('encoding is "length" or "chunked"');
    this.cuts = this.cuts.filter((c) => c.method !== method);
    this.cuts.push({ method, afterBytes, encoding: encoding ?? 'length', times });
  }

  // The cut for a request path ("/pkg.Service/Method"), counted as used.
  takeCut(urlPath) {
    const path = urlPath.replace(/^\//, '');
    const cut = this.cuts.find((c) => matches(c.method, path));
    if (cut && cut.times !== undefined && --cut.times <= 0) this.cuts.splice(this.cuts.indexOf(cut), 1);
    return cut;
  }

  // `afterFrames`: each stream (open or new) first sends that many frames of
  // its own, then nothing until the silence is lifted (0: silent at once).
  silence(method, on, afterFrames) {
    if (afterFrames !== undefined && !(Number.isInteger(afterFrames) && afterFrames >= 0 && afterFrames <= MAX_SILENCE_FRAMES))
      throw new Error(`afterFrames is a whole number of frames from 0 to ${MAX_SILENCE_FRAMES}`);
    const key = method || '*';
    if (on) this.silences.set(key, afterFrames ?? 0);
    else if (key === '*') this.silences.clear();
    else this.silences.delete(key);
    this.state.bus.emit('control');
    return [...this.open].filter((c) => matches(key, c.path)).length;
  }

  silencesJson() {
    return [...this.silences].map(([method, afterFrames]) => (afterFrames ? { method, afterFrames } : method));
  }

  endStreams(method, error) {
    let n = 0;
    for (const call of this.open) {
      if (!matches(method, call.path)) continue;
      call.ended = { error: error ? new ConnectError(error.message ?? '', parseCode(error.code)) : undefined };
      call.wake?.();
      n++;
    }
    this.state.bus.emit('control');
    return n;
  }

  // HTTP/2: RST_STREAM with CANCEL. HTTP/1.1 has no stream reset: its connection is closed.
  resetStreams(method) {
    let n = 0;
    for (const call of [...this.open]) {
      if (!matches(method, call.path) || !call.node) continue;
      if (call.node.stream) call.node.stream.close(http2.constants.NGHTTP2_CANCEL);
      else call.node.socket?.destroy();
      n++;
    }
    return n;
  }

  clearFaults() {
    this.answers = [];
    this.faults = [];
    this.cuts = [];
    this.silences.clear();
    this.state.bus.emit('control');
  }
}
