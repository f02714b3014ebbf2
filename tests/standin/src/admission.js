// What the RPC port decides from a request's head alone, before any of its body
// is read: a request without the token is refused (another local user must not
// be able to make the daemon hold what they send), and so is a body over the
// limit. The refusal is told in the caller's protocol; the body is thrown away
// as it comes, and a connection that goes on sending is closed.
import http2 from 'node:http2';

export const MAX_BODY_BYTES = 4 * 1024 * 1024;
// The one refusal of a body over the limit, on every path (its size in the
// head or found while reading, RPC or control); each tells it in its protocol.
export const TOO_LARGE = `the request body is larger than the daemon takes (${MAX_BODY_BYTES} bytes)`;
const TOO_LARGE_ERROR = { code: 'resource_exhausted', grpcStatus: 8, httpStatus: 413, message: TOO_LARGE };
// What is drained (never kept) after a refusal before the connection is closed.
const DRAIN_BYTES = 64 * 1024;
const LINGER_MS = 2000;
const REFUSALS_PER_CONNECTION = 8;

// A Connect or gRPC error, as a client of that protocol reads it.
export function answerError(req, res, { code, grpcStatus, httpStatus, message }, close = false) {
  const type = String(req.headers['content-type'] ?? '');
  if (close) res.setHeader('connection', 'close');
  if (type.startsWith('application/connect+')) {
    // Streams carry their error in the end-of-stream message.
    const json = Buffer.from(JSON.stringify({ error: { code, message } }));
    const frame = Buffer.alloc(5);
    frame.writeUInt8(2, 0);
    frame.writeUInt32BE(json.length, 1);
    const body = Buffer.concat([frame, json]);
    res.writeHead(200, { 'content-type': type, 'content-length': body.length });
    res.end(body);
  } else if (type.startsWith('application/grpc')) {
    res.writeHead(200, { 'content-type': type, 'grpc-status': String(grpcStatus), 'grpc-message': encodeURIComponent(message) });
    res.end();
  } else {
    const body = Buffer.from(JSON.stringify({ code, message }));
    res.writeHead(httpStatus, { 'content-type': 'application/json', 'content-length': body.length });
    res.end(body);
  }
}

// What a refused request goes on sending is never handed to the parser: a
// body small enough to come whole (a length up to DRAIN_BYTES) is let through
// so that the connection serves the next request; any other (a larger length,
// or chunked) is answered with "connection: close": at most DRAIN_BYTES more are
// taken in and thrown away, then nothing, and the connection is closed LINGER_MS
// after the refusal (not at once: a reset while the sender still writes could
// cost it the answer).
export function cutsConnection(req) {
  if (req.stream) return false;
  if (req.headers['transfer-encoding'] !== undefined) return true;
  const length = req.headers['content-length'];
  return length !== undefined && !(Number(length) <= DRAIN_BYTES);
}

// A refusal on `conn`, counted: true when the connection is cut for it, as
// after a large body. A client whose token changed gets its answer and goes
// on, on the same connection or a new one; one that sends refused request
// after refused request (thousands in one write) is cut after a few.
export function countRefusal(req, conn) {
  const n = conn ? ++conn.refused : 0;
  return cutsConnection(req) || n >= REFUSALS_PER_CONNECTION;
}

export function discardBody(req, res, conn, cut = cutsConnection(req)) {
  req.on('error', () => {});
  if (req.stream) {
    // HTTP/2: the stream's flow-control window bounds what can come before the cancel.
    const cancel = () => req.stream.close(http2.constants.NGHTTP2_CANCEL);
    if (res.writableFinished) cancel();
    else res.once('finish', cancel);
    // A connection of refusals: no new stream, and its frames are read no more.
    if (conn?.refused >= REFUSALS_PER_CONNECTION && !req.stream.session.closed) {
      req.stream.session.goaway(http2.constants.NGHTTP2_ENHANCE_YOUR_CALM);
      conn?.discard(DRAIN_BYTES, LINGER_MS);
    }
    return;
  }
  if (cut) conn?.discard(DRAIN_BYTES, LINGER_MS);
}

// Answers and returns true when the request is refused by its head; `calls`
// gets a line for it (without a body).
export function refuseByHead(req, res, conn, { auth, calls }, path) {
  const verdict = auth.check(req.headers.authorization);
  const length = Number(req.headers['content-length'] ?? 0);
  let error;
  if (verdict !== 'ok') {
    error = { code: 'unauthenticated', grpcStatus: 16, httpStatus: 401, message: 'token invalid' };
  } else if (length > MAX_BODY_BYTES) {
    error = TOO_LARGE_ERROR;
  } else {
    return false;
  }
  calls.push({ time: Date.now(), method: path, httpVersion: req.httpVersion === '2.0' ? '2' : '1.1', auth: verdict, payload: null, error: { code: error.code, message: error.message } });
  const cut = countRefusal(req, conn);
  discardBody(req, res, conn, cut);
  answerError(req, res, error, cut && !req.stream);
  return true;
}

// The body of a request that passed its head, read whole up to the limit:
// resolves to it, or to null when it is larger (then `refuse` has answered,
// and the rest is dropped as after a refusal by the head) or the request
// ended without it.
export function readBody(req, res, conn, refuse) {
  return new Promise((resolve) => {
    const chunks = [];
    let seen = 0;
    let done = false;
    const finish = (body) => {
      if (done) return;
      done = true;
      resolve(body);
    };
    req.on('data', (chunk) => {
      if (done) return;
      seen += chunk.length;
      if (seen <= MAX_BODY_BYTES) {
        chunks.push(chunk);
        return;
      }
      chunks.length = 0;
      finish(null);
      discardBody(req, res, conn, true);
      refuse();
    });
    req.on('end', () => finish(Buffer.concat(chunks)));
    req.on('error', () => finish(null));
    req.on('close', () => finish(null));
  });
}

// The refusal of a body found too large while reading it, in the caller's protocol.
export function refuseTooLarge(req, res) {
  answerError(req, res, TOO_LARGE_ERROR, !req.stream);
}
