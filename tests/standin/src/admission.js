// What the RPC port decides from a request's head alone, before any of its body
// is read: a request without the token is refused (another local user must not
// be able to make the daemon hold what they send), and so is a body over the
// limit. The refusal is told in the caller's protocol; the body is thrown away
// as it comes, and a connection that goes on sending is closed.
import http2 from 'node:http2';

export const MAX_BODY_BYTES = 4 * 1024 * 1024;
// What is drained (never kept) after a refusal before the connection is closed.
const DRAIN_BYTES = 64 * 1024;
const LINGER_MS = 2000;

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

export function discardBody(req, res, conn) {
  req.on('error', () => {});
  if (req.stream) {
    // HTTP/2: the stream's flow-control window bounds what can come before the cancel.
    const cancel = () => req.stream.close(http2.constants.NGHTTP2_CANCEL);
    if (res.writableFinished) cancel();
    else res.once('finish', cancel);
    return;
  }
  if (cutsConnection(req)) conn?.discard(DRAIN_BYTES, LINGER_MS);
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
    error = {
      code: 'resource_exhausted', grpcStatus: 8, httpStatus: 413,
      message: `the request body of ${length} bytes is larger than the daemon takes (${MAX_BODY_BYTES} bytes)`,
    };
  } else {
    return false;
  }
  calls.push({ time: Date.now(), method: path, httpVersion: req.httpVersion === '2.0' ? '2' : '1.1', auth: verdict, payload: null, error: { code: error.code, message: error.message } });
  discardBody(req, res, conn);
  answerError(req, res, error, cutsConnection(req));
  return true;
}
