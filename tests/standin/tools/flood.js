#!/usr/bin/env node
// A flood of requests without the token, as another local user could send
// them, for measuring what they cost the daemon (run it as that user, e.g.
// `setpriv --reuid=65534 --regid=65534 --clear-groups node flood.js ...`, under
// floodcost.js, which measures the daemon meanwhile). Bounded in count and
// time; loopback only. Give either port or both.
//
//   node flood.js [--port P] [--control-port C] [--seconds 20]
//                 [--big 5] [--chunked 0] [--tenmb 0] [--parallel 10]
//                 [--small 2000] [--per-connection 100] [--unread]
//
// Per port: `--big` connections each announce a 100-GB body and `--chunked`
// ones send a chunked body without end, both written as fast as the daemon
// takes them, one request after the other for `--seconds`; `--tenmb` POSTs
// of a whole 10-MB body, `--parallel` at a time; `--small` bodiless requests
// by ten senders, each writing `--per-connection` at once on a connection,
// then on a new one, whose answers `--unread` leaves unread.
// Prints one JSON line: the requests of each kind, the bytes the kernel took
// from us (the daemon read at most that), the connections the daemon ended,
// the answers seen.
import net from 'node:net';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []),
);
const ports = [Number(args.port), Number(args['control-port'])].filter((p) => p > 0);
const seconds = Number(args.seconds ?? 20);
const big = Number(args.big ?? 5);
const chunked = Number(args.chunked ?? 0);
const tenmb = Number(args.tenmb ?? 0);
const parallel = Math.max(1, Number(args.parallel ?? 10));
const small = Number(args.small ?? 2000);
const unread = 'unread' in args;
const perConnection = Math.max(1, Number(args['per-connection'] ?? 100));
const deadline = Date.now() + seconds * 1000;
const MB = 1 << 20;
const totals = { requests: { big: 0, chunked: 0, tenmb: 0, small: 0 }, bytesTaken: 0, endedByDaemon: 0, answers401: 0 };

const HEAD = 'POST /walletmanager.v1.WalletManagerService/GenerateWallet HTTP/1.1\r\nHost: x\r\nContent-Type: application/proto\r\n';
const plain = Buffer.alloc(MB, 'x');
const chunk = Buffer.concat([Buffer.from(`${MB.toString(16)}\r\n`), plain, Buffer.from('\r\n')]);

// One request: its head, then `body` over and over until `bytes` are written,
// the deadline passes (when `bytes` is unbounded) or the daemon hangs up.
function one(port, kind, head, body, bytes) {
  return new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1');
    let written = 0;
    let ended = false;
    const finish = () => {
      ended = true;
      s.destroy();
      resolve();
    };
    const hungUp = () => {
      if (!ended) totals.endedByDaemon++;
      finish();
    };
    s.on('error', hungUp);
    s.on('close', hungUp);
    s.on('data', (d) => {
      totals.answers401 += d.toString('latin1').split('HTTP/1.1 401').length - 1;
    });
    s.on('connect', () => {
      totals.requests[kind]++;
      s.write(head);
      const pump = () => {
        while (written < bytes && (Number.isFinite(bytes) || Date.now() < deadline)) {
          const part = Number.isFinite(bytes) ? body.subarray(0, Math.min(body.length, bytes - written)) : body;
          written += part.length;
          const more = s.write(part, (err) => {
            if (!err) totals.bytesTaken += part.length;
          });
          if (!more) {
            s.once('drain', pump);
            return;
          }
        }
        // All written: wait for the daemon to end it (or give up at the deadline).
        if (Date.now() >= deadline) finish();
        else setTimeout(finish, Math.max(0, deadline - Date.now())).unref();
      };
      pump();
    });
  });
}

async function endless(port, kind) {
  const head = kind === 'chunked' ? `${HEAD}Transfer-Encoding: chunked\r\n\r\n` : `${HEAD}Content-Length: 107374182400\r\n\r\n`;
  while (Date.now() < deadline) await one(port, kind, head, kind === 'chunked' ? chunk : plain, Infinity);
}

async function tenMegabytes(port, count) {
  const head = `${HEAD}Content-Length: ${10 * MB}\r\n\r\n`;
  for (let i = 0; i < count; i++) await one(port, 'tenmb', head, plain, 10 * MB);
}

// `count` bodiless requests without the token, `perConnection` written at
// once on each keep-alive connection (a new one when the daemon ends the
// last), their answers read (or, with `--unread`, left unread) until the deadline.
function smallBatch(port, count) {
  return new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1');
    let seen = '';
    const giveUp = setTimeout(() => s.destroy(), Math.max(0, deadline - Date.now()));
    const finish = () => {
      clearTimeout(giveUp);
      resolve();
    };
    s.on('error', finish);
    s.on('close', finish);
    if (unread) s.pause();
    s.on('data', (d) => {
      seen += d.toString('latin1');
      const parts = seen.split('HTTP/1.1 401');
      totals.answers401 += parts.length - 1;
      seen = parts[parts.length - 1];
    });
    s.on('connect', () => {
      totals.requests.small += count;
      let req = '';
      for (let i = 0; i < count; i++) req += 'POST /walletmanager.v1.WalletManagerService/ListWallets HTTP/1.1\r\nHost: x\r\nContent-Type: application/proto\r\nContent-Length: 0\r\n\r\n';
      s.end(req);
    });
  });
}

async function smallLoop(port, count) {
  for (let sent = 0; sent < count && Date.now() < deadline; sent += perConnection) {
    await smallBatch(port, Math.min(perConnection, count - sent));
  }
}

const started = Date.now();
const work = [];
for (const port of ports) {
  for (let i = 0; i < big; i++) work.push(endless(port, 'big'));
  for (let i = 0; i < chunked; i++) work.push(endless(port, 'chunked'));
  for (let i = 0; i < Math.min(parallel, tenmb); i++) work.push(tenMegabytes(port, Math.floor(tenmb / parallel) + (i < tenmb % parallel ? 1 : 0)));
  if (small > 0) for (let i = 0; i < 10; i++) work.push(smallLoop(port, Math.ceil(small / 10)));
}
await Promise.all(work);
console.log(JSON.stringify({ ...totals, seconds: (Date.now() - started) / 1000 }));
