#!/usr/bin/env node
// What a command (a flood from another user, see flood.js) costs a running
// daemon, measured from the daemon's owner side:
//
//   node floodcost.js --port P --dorvane-dir DIR --pid PID -- COMMAND...
//
// e.g. `-- setpriv --reuid=65534 --regid=65534 --clear-groups node flood.js --port P --big 5`.
// The owner calls ListWallets with the token every 100 ms from 2 s before the
// command until 3 s after it ends, and the daemon's /proc files are sampled
// every 50 ms. Prints one JSON line: the bytes the daemon read (rchar) and its
// CPU seconds while the command ran, its resident memory before, at most and
// 3 s after (MB), the owner's call latency during the command (median and
// worst, ms, and calls that failed), and what the command printed.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const split = process.argv.indexOf('--');
const args = Object.fromEntries(
  process.argv.slice(2, split < 0 ? undefined : split).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []),
);
const command = split < 0 ? [] : process.argv.slice(split + 1);
const port = Number(args.port);
const pid = Number(args.pid);
const token = fs.readFileSync(path.join(args['dorvane-dir'], '.auth.cookie'), 'utf8').trim();
const TICKS = 100; // clock ticks per second of /proc/<pid>/stat (USER_HZ)

const rss = () => Number(/VmRSS:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;
const rchar = () => Number(/rchar: (\d+)/.exec(fs.readFileSync(`/proc/${pid}/io`, 'utf8'))[1]);
const cpu = () => {
  const fields = fs.readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
  return (Number(fields[11]) + Number(fields[12])) / TICKS;
};
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
function listWallets() {
  return new Promise((resolve) => {
    const from = process.hrtime.bigint();
    const req = http.request({
      host: '127.0.0.1', port, method: 'POST', path: '/walletmanager.v1.WalletManagerService/ListWallets', agent,
      headers: { 'content-type': 'application/json', 'connect-protocol-version': '1', authorization: `Bearer ${token}` },
    }, (res) => {
      res.resume();
      res.on('end', () => resolve(res.statusCode === 200 ? Number(process.hrtime.bigint() - from) / 1e6 : -1));
    });
    req.on('error', () => resolve(-1));
    req.end('{}');
  });
}

let phase = 'before';
const latencies = { before: [], during: [], after: [] };
let calling = true;
const caller = (async () => {
  while (calling) {
    const at = phase;
    latencies[at].push(await listWallets());
    await pause(100);
  }
})();
let peak = 0;
const sampler = setInterval(() => {
  peak = Math.max(peak, rss());
}, 50);

await pause(2000);
const before = { rss: rss(), rchar: rchar(), cpu: cpu() };
peak = before.rss;
phase = 'during';
const child = spawn(command[0], command.slice(1), { stdio: ['ignore', 'pipe', 'inherit'] });
let printed = '';
child.stdout.on('data', (d) => (printed += d));
const status = await new Promise((resolve) => child.on('exit', (code) => resolve(code)));
const during = { rchar: rchar(), cpu: cpu() };
phase = 'after';
await pause(3000);
clearInterval(sampler);
calling = false;
await caller;
agent.destroy();

const ok = latencies.during.filter((ms) => ms >= 0).sort((a, b) => a - b);
const round = (x, places = 1) => Math.round(x * 10 ** places) / 10 ** places;
let flood;
try {
  flood = JSON.parse(printed);
} catch {
  flood = printed.trim();
}
console.log(JSON.stringify({
  bytesRead: during.rchar - before.rchar,
  cpuSeconds: round(during.cpu - before.cpu, 2),
  rssMb: { before: round(before.rss), peak: round(peak), after: round(rss()) },
  ownerMs: { calls: latencies.during.length, failed: latencies.during.length - ok.length, median: round(ok[Math.floor(ok.length / 2)] ?? NaN), worst: round(ok.at(-1) ?? NaN) },
  status,
  flood,
}));
