// One loopback port for both HTTP versions: the first bytes of a connection pick
// the server (the HTTP/2 connection preface: HTTP/2 with prior knowledge; anything
// else: HTTP/1.1). Each connection runs through a relay, which is where the
// connection faults act: drop, stall (a peer that neither reads nor writes, so
// PINGs go unanswered) and GOAWAY.
import http from 'node:http';
import http2 from 'node:http2';
import net from 'node:net';
import { Duplex } from 'node:stream';

const PREFACE = Buffer.from('PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n');
const HEAD_END = Buffer.from('\r\n\r\n');
const HEADS_PER_SLICE = 4;
const FRAME_HEAD = 9;
const HEADERS_FRAME = 0x1;
const NOTHING = Buffer.alloc(0);

// Where the HTTP/1.1 heads in `chunk` end (a body that holds an empty line
// only makes the slices smaller).
function headEnds(chunk) {
  const ends = [];
  for (let at = chunk.indexOf(HEAD_END); at >= 0; at = chunk.indexOf(HEAD_END, at + HEAD_END.length)) ends.push(at + HEAD_END.length);
  return ends;
}

class Connection {
  constructor(id, socket) {
    this.id = id;
    this.socket = socket;
    this.version = undefined; // "1.1" or "2"
    this.session = undefined; // the HTTP/2 session
    this.maxStreamId = 0;
    this.stalled = false;
    this.held = []; // writes held back while stalled
    this.relay = undefined;
    this.discarding = undefined; // bytes still taken in after a refusal
    this.refused = 0; // requests refused on this connection so far
    this.waiting = []; // what came and the parser has not been given yet
    // HTTP/2 frames as they come: the bytes left of the one under way (the
    // preface's first), the head read so far of the next, and whether the one
    // under way is a HEADERS frame.
    this.frameLeft = PREFACE.length;
    this.frameHead = NOTHING;
    this.inHeaders = false;
  }

  // A Duplex that the HTTP servers see in place of the socket.
  makeRelay(first) {
    const socket = this.socket;
    const conn = this;
    const relay = new Duplex({
      // The parser asks for the next slice once it has taken the last.
      readableHighWaterMark: 1,
      read() {
        if (conn.stalled || conn.discarding !== undefined) return;
        if (conn.feed()) socket.resume();
      },
      write(chunk, encoding, callback) {
        if (conn.stalled) conn.held.push([chunk, encoding, callback]);
        else socket.write(chunk, encoding, callback);
      },
      // What the servers write together (an answer's head and its body, corked
      // by the HTTP server) goes out together, as on a plain socket: written
      // one by one with Nagle off, a small answer would arrive in two segments.
      writev(chunks, callback) {
        const whole = Buffer.concat(chunks.map(({ chunk, encoding }) => (Buffer.isBuffer(chunk) ? chunk : Buffer.from(chunk, encoding))));
        if (conn.stalled) conn.held.push([whole, undefined, callback]);
        else socket.write(whole, callback);
      },
      final(callback) {
        socket.end(callback);
      },
      destroy(error, callback) {
        socket.destroy();
        callback(error);
      },
    });
    // What the HTTP servers ask of a socket.
    for (const key of ['remoteAddress', 'remotePort', 'remoteFamily', 'localAddress', 'localPort']) relay[key] = socket[key];
    relay.setTimeout = (ms, cb) => (socket.setTimeout(ms, cb), relay);
    relay.setNoDelay = (on) => (socket.setNoDelay(on), relay);
    relay.setKeepAlive = (...a) => (socket.setKeepAlive(...a), relay);
    socket.on('data', (chunk) => {
      if (conn.discarding !== undefined) {
        conn.throwAway(chunk.length);
        return;
      }
      conn.queue(chunk);
      if (!conn.feed()) socket.pause();
    });
    socket.on('end', () => {
      conn.waiting.push(null);
      conn.feed();
    });
    socket.on('close', () => relay.destroy());
    this.relay = relay;
    this.queue(first);
    this.feed();
    return relay;
  }

  // What comes goes to the parser a few requests at a time (HTTP/1.1 heads,
  // HTTP/2 HEADERS frames): it parses all it is given at once, so a
  // connection cut for its refusals stops being parsed within a few
  // requests, not at the end of a read of thousands of small ones.
  queue(chunk) {
    const ends = this.version === '2' ? this.frameEnds(chunk) : headEnds(chunk);
    let from = 0;
    for (let i = HEADS_PER_SLICE - 1; i < ends.length; i += HEADS_PER_SLICE) {
      this.waiting.push(chunk.subarray(from, ends[i]));
      from = ends[i];
    }
    if (from < chunk.length) this.waiting.push(chunk.subarray(from));
  }

  // Where the HEADERS frames in `chunk` end, following the frames from the
  // connection's start (the preface first) across reads.
  frameEnds(chunk) {
    const ends = [];
    let at = 0;
    while (at < chunk.length) {
      if (this.frameLeft > 0) {
        const n = Math.min(this.frameLeft, chunk.length - at);
        at += n;
        this.frameLeft -= n;
        if (this.frameLeft === 0 && this.inHeaders) ends.push(at);
        continue;
      }
      let head;
      if (this.frameHead.length === 0 && chunk.length - at >= FRAME_HEAD) {
        head = chunk.subarray(at, at + FRAME_HEAD);
        at += FRAME_HEAD;
      } else {
        // A head split between two reads.
        const part = chunk.subarray(at, at + FRAME_HEAD - this.frameHead.length);
        this.frameHead = Buffer.concat([this.frameHead, part]);
        at += part.length;
        if (this.frameHead.length < FRAME_HEAD) break;
        head = this.frameHead;
        this.frameHead = NOTHING;
      }
      this.frameLeft = head.readUIntBE(0, 3);
      this.inHeaders = head[3] === HEADERS_FRAME;
      if (this.frameLeft === 0 && this.inHeaders) ends.push(at);
    }
    return ends;
  }

  // Hands the parser what waits while it takes it; true when nothing is left.
  feed() {
    while (this.waiting.length && this.discarding === undefined && !this.stalled) {
      if (!this.relay.push(this.waiting.shift())) break;
    }
    if (this.discarding !== undefined) this.throwAway(0);
    return this.waiting.length === 0;
  }

  // Counts bytes thrown away after a refusal; past the allowance nothing more
  // is taken in (the sender's writes wait in the kernel until the close: a
  // reset now could cost it the answer).
  throwAway(bytes) {
    for (const slice of this.waiting.splice(0)) bytes += slice?.length ?? 0;
    this.discarding -= bytes;
    if (this.discarding < 0) this.socket.pause();
  }

  stall(on) {
    if (this.stalled === on) return;
    this.stalled = on;
    if (on) {
      this.socket.pause();
      return;
    }
    for (const [chunk, encoding, callback] of this.held.splice(0)) this.socket.write(chunk, encoding, callback);
    if (this.relay && !this.feed()) return;
    this.socket.resume();
  }

  // After a refusal: what arrives from now on is counted and thrown away, never
  // handed to the parser; past `limit` bytes nothing more is read, and
  // `lingerMs` from now the connection is closed (the answer is out by then,
  // or the peer does not read it).
  discard(limit, lingerMs) {
    if (this.discarding !== undefined) return;
    this.discarding = limit;
    this.throwAway(0);
    const timer = setTimeout(() => this.socket.destroy(), lingerMs);
    timer.unref();
    this.socket.once('close', () => clearTimeout(timer));
    if (!this.stalled && this.discarding >= 0) this.socket.resume();
  }

  drop(reset) {
    if (reset && typeof this.socket.resetAndDestroy === 'function') this.socket.resetAndDestroy();
    else this.socket.destroy();
  }
}

export class Server {
  // handler(req, res, conn): the request handler of both HTTP versions
  // (HTTP/1.1 alone without `http2`).
  constructor({ handler, log, http2: withHttp2 = true }) {
    this.log = log;
    this.connections = new Set();
    this.nextId = 1;
    this.counters = { tcpConnections: 0, requests: { '1.1': 0, '2': 0 } };
    this.stallNew = false;
    this.refusing = false;
    this.port = undefined;

    const onRequest = (version) => (req, res) => {
      this.counters.requests[version]++;
      Promise.resolve(handler(req, res, req.socket?.[CONN] ?? req.stream?.session?.[CONN])).catch((err) => {
        log?.(`request ${req.method} ${req.url} failed: ${err?.message ?? err}`, 'error');
        if (!res.headersSent) res.writeHead(500);
        res.end();
      });
    };
    this.h1 = http.createServer({ keepAliveTimeout: 65000 }, onRequest('1.1'));
    this.h2 = withHttp2 ? http2.createServer({}, onRequest('2')) : undefined;
    this.h2?.on('session', (session) => {
      const conn = this.pendingH2;
      this.pendingH2 = undefined;
      if (!conn) return;
      conn.session = session;
      session[CONN] = conn;
      session.on('stream', (stream) => {
        conn.maxStreamId = Math.max(conn.maxStreamId, stream.id);
      });
      session.on('error', () => {});
    });
    this.h1.on('clientError', (err, socket) => socket.destroy());

    this.tcp = net.createServer((socket) => this.accept(socket));
  }

  listen(port) {
    return new Promise((resolve, reject) => {
      const onError = (err) => reject(err);
      this.tcp.once('error', onError);
      this.tcp.listen(port, '127.0.0.1', () => {
        this.tcp.off('error', onError);
        this.port = this.tcp.address().port;
        resolve(this.port);
      });
    });
  }

  accept(socket) {
    const conn = new Connection(this.nextId++, socket);
    this.counters.tcpConnections++;
    this.connections.add(conn);
    socket.setNoDelay(true);
    socket.on('error', () => {});
    socket.on('close', () => this.connections.delete(conn));
    if (this.stallNew) {
      conn.stalled = true;
      socket.pause();
      return;
    }
    let buffered = Buffer.alloc(0);
    const onData = (chunk) => {
      buffered = Buffer.concat([buffered, chunk]);
      const n = Math.min(buffered.length, PREFACE.length);
      const isH2 = !!this.h2 && buffered.subarray(0, n).equals(PREFACE.subarray(0, n));
      if (isH2 && buffered.length < PREFACE.length) return;
      socket.off('data', onData);
      socket.pause();
      conn.version = isH2 ? '2' : '1.1';
      const relay = conn.makeRelay(buffered);
      relay[CONN] = conn;
      if (isH2) {
        this.pendingH2 = conn;
        this.h2.emit('connection', relay);
      } else {
        this.h1.emit('connection', relay);
      }
    };
    socket.on('data', onData);
  }

  // Fault switches; each returns how many connections it touched.

  goaway(code = http2.constants.NGHTTP2_NO_ERROR) {
    let n = 0;
    for (const conn of this.connections) {
      if (!conn.session || conn.session.closed || conn.session.destroyed) continue;
      conn.session.goaway(code, conn.maxStreamId);
      // No new streams; the connection closes once its open streams are done.
      conn.session.close();
      n++;
    }
    return n;
  }

  drop(reset) {
    const all = [...this.connections];
    for (const conn of all) conn.drop(reset);
    return all.length;
  }

  stall(on) {
    this.stallNew = on;
    for (const conn of this.connections) {
      if (on || conn.version) conn.stall(on);
      else conn.drop(false); // stalled before it picked a protocol: it cannot go on
    }
    return this.connections.size;
  }

  async refuse(on) {
    if (on === this.refusing) return;
    this.refusing = on;
    if (on) {
      // Without a listener the kernel refuses new connections; open ones stay.
      // (close() stops listening at once; its callback waits for the open ones.)
      this.tcp.close();
    } else {
      await this.listen(this.port);
    }
  }

  close() {
    this.drop(false);
    this.tcp.close();
    this.h1.close();
    this.h2?.close();
  }
}

export const CONN = Symbol('connection');
