// Answers cut short: the connection closes after `afterBytes` bytes of the
// answer's body, the way a daemon that dies mid-answer looks to a client.
//
// HTTP/1.1: the head goes out as if the whole body followed: with
// "content-length" of the whole body (encoding "length"; the answer is held
// until it is complete, so unary only) or "transfer-encoding: chunked"
// (encoding "chunked"; the bytes go out as the answer is written, so streams
// too), then the first `afterBytes` bytes of the body, then the TCP
// connection closes without the rest (and without the last chunk). A
// negative `afterBytes` counts back from the end of the whole body (-1: one
// byte short; unary only).
// HTTP/2: the first `afterBytes` bytes go out as DATA, then the TCP connection closes.

export function cutAnswer(req, res, conn, cut) {
  const socket = conn?.socket;
  if (!socket) return;
  if (req.httpVersion === '2.0') {
    cutHttp2(res, conn, cut.afterBytes);
    return;
  }
  const chunked = cut.encoding === 'chunked';
  // The whole body is held (and cut when it is complete) unless the bytes can
  // go out as they come: chunked, counted from the start.
  const hold = !chunked || cut.afterBytes < 0;
  let status = 200;
  let headers = {};
  let held = [];
  let sent = 0;
  let done = false;

  const head = (length) => {
    const lines = [`HTTP/1.1 ${status} ${statusText(status)}`];
    for (const [name, value] of Object.entries(headers)) {
      const lower = name.toLowerCase();
      if (lower === 'content-length' || lower === 'transfer-encoding' || lower === 'connection') continue;
      for (const v of Array.isArray(value) ? value : [value]) lines.push(`${name}: ${v}`);
    }
    lines.push(chunked ? 'transfer-encoding: chunked' : `content-length: ${length}`);
    return Buffer.from(lines.join('\r\n') + '\r\n\r\n');
  };
  const finish = (bytes) => {
    done = true;
    socket.end(bytes, () => socket.destroy());
  };
  const asChunk = (bytes) => (bytes.length ? Buffer.concat([Buffer.from(`${bytes.length.toString(16)}\r\n`), bytes, Buffer.from('\r\n')]) : Buffer.alloc(0));

  res.writeHead = (s, h) => {
    status = s;
    headers = { ...res.getHeaders(), ...(h ?? {}) };
    if (!hold) socket.write(head());
    return res;
  };
  res.write = (data, encoding, callback) => {
    const bytes = Buffer.from(data, typeof encoding === 'string' ? encoding : undefined);
    if (!done) {
      if (hold) {
        held.push(bytes);
      } else {
        const room = cut.afterBytes - sent;
        const part = bytes.subarray(0, Math.max(0, room));
        sent += part.length;
        if (part.length >= bytes.length && sent < cut.afterBytes) socket.write(asChunk(part));
        else finish(asChunk(part));
      }
    }
    const cb = typeof encoding === 'function' ? encoding : callback;
    cb?.();
    return true;
  };
  res.end = (data, encoding, callback) => {
    if (data && typeof data !== 'function') res.write(data, encoding);
    if (!done) {
      if (!hold) {
        finish(Buffer.alloc(0));
      } else {
        const body = Buffer.concat(held);
        const keep = cut.afterBytes < 0 ? Math.max(0, body.length + cut.afterBytes) : Math.min(cut.afterBytes, body.length);
        const part = body.subarray(0, keep);
        finish(Buffer.concat([head(body.length), chunked ? asChunk(part) : part]));
      }
    }
    const cb = [data, encoding, callback].find((a) => typeof a === 'function');
    cb?.();
    res.emit('end');
    return res;
  };
}

function cutHttp2(res, conn, afterBytes) {
  const write = res.write.bind(res);
  let sent = 0;
  let cut = false;
  const close = () => {
    if (cut) return;
    cut = true;
    // Long enough for the DATA frame to reach the socket first.
    setTimeout(() => conn.drop(false), 20);
  };
  res.write = (data, encoding, callback) => {
    const cb = typeof encoding === 'function' ? encoding : callback;
    if (cut) {
      cb?.();
      return true;
    }
    const bytes = Buffer.from(data, typeof encoding === 'string' ? encoding : undefined);
    const part = bytes.subarray(0, Math.max(0, afterBytes - sent));
    sent += part.length;
    if (part.length < bytes.length || sent >= afterBytes) {
      if (part.length) write(part);
      close();
      cb?.();
      return true;
    }
    return write(part, cb);
  };
}

function statusText(status) {
  return { 200: 'OK', 400: 'Bad Request', 401: 'Unauthorized', 404: 'Not Found', 500: 'Internal Server Error' }[status] ?? 'Status';
}
