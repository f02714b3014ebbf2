#!/usr/bin/env node
// A flood of requests without the token, as another local user could send
// them, for measuring what they cost the daemon (run it as that user, e.g.
// `setpriv --reuid=65534 --regid=65534 --clear-groups node flood.js ...`).
// Bounded in count and time; loopback only.
//
//   node flood.js --port P --control-port C [--seconds 20] [--big 5] [--small 2000]
//
// `--big` connections per port each announce a 100-GB body and write it as fast
// as the daemon takes it, one after the other for `--seconds`; `--small` bodiless
// requests go over a few keep-alive connections. Prints one JSON line: bytes the
// daemon took, connections it cut, requests answered.
import net from 'node:net';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []),
);
const ports = [Number(args.port), Number(args['control-port'])].filter((p) => p > 0);
const seconds = Number(args.seconds ?? 20);
const big = Number(args.big ?? 5);
const small = Number(args.small ?? 2000);
const deadline = Date.now() + seconds * 1000;
const chunk = Buffer.alloc(1 << 20, 'x');
const totals = { bytesTaken: 0, cut: 0, bigRequests: 0, smallAnswered: 0 };

// One request announcing 100 GB, written until the daemon hangs up; resolves then.
function bigOne(port) {
  return new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1');
    const finish = () => { s.destroy(); resolve(); };
    s.on('error', () => { totals.cut++; finish(); });
    s.on('close', finish);
    s.on('data', () => {});
    s.on('connect', () => {
      totals.bigRequests++;
      s.write(`POST /walletmanager.v1.WalletManagerService/GenerateWallet HTTP/1.1\r\nHost: x\r\nContent-Type: application/proto\r\nContent-Length: 107374182400\r\n\r\n`);
      const pump = () => {
        while (Date.now() < deadline) {
          const more = s.write(chunk, (err) => { if (!err) totals.bytesTaken += chunk.length; });
          if (!more) { s.once('drain', pump); return; }
        }
        finish();
      };
      pump();
    });
  });
}

async function bigLoop(port) {
  while (Date.now() < deadline) await bigOne(port);
}

// `count` bodiless requests without the token over one keep-alive connection.
function smallBatch(port, count) {
  return new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1');
    let seen = '';
    s.on('error', resolve);
    s.on('close', resolve);
    s.on('data', (d) => {
      seen += d.toString('latin1');
      const parts = seen.split('HTTP/1.1 401');
      totals.smallAnswered += parts.length - 1;
      seen = parts[parts.length - 1];
    });
    s.on('connect', () => {
      let req = '';
      for (let i = 0; i < count; i++) req += 'POST /walletmanager.v1.WalletManagerService/ListWallets HTTP/1.1\r\nHost: x\r\nContent-Type: application/proto\r\nContent-Length: 0\r\n\r\n';
      s.end(req);
    });
  });
}

const started = Date.now();
const work = [];
for (const port of ports) {
  for (let i = 0; i < big; i++) work.push(bigLoop(port));
  for (let i = 0; i < 10; i++) work.push(smallBatch(port, Math.ceil(small / 10)));
}
await Promise.all(work);
console.log(JSON.stringify({ ...totals, seconds: (Date.now() - started) / 1000 }));
