#!/usr/bin/env node
// Streams opened and closed at a high rate against a running daemon, with its
// resident memory sampled, for measuring whether anything it keeps grows with
// the streams it served:
//
//   node streams.js --port P --dorvane-dir DIR --pid PID [--minutes 20] [--parallel 16]
//
// Each worker opens a stream (WatchBinaries, WatchSyncStatus, StreamLogs or a
// paced DeleteFiles, over HTTP/2 and HTTP/1.1 in turn), takes a few frames and
// closes it (after a second at most), again and again. A line per minute: streams so far, VmRSS, VmHWM.
import fs from 'node:fs';
import path from 'node:path';
import { createClient } from '@connectrpc/connect';
import { createConnectTransport } from '@connectrpc/connect-node';
import { BinaryType } from '../gen/orchestrator/v1/binary_type_pb.js';
import { DeletionType, OrchestratorService } from '../gen/orchestrator/v1/orchestrator_pb.js';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, a, i, all) => (a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1]]] : pairs), []),
);
const port = Number(args.port);
const pid = Number(args.pid);
const minutes = Number(args.minutes ?? 20);
const parallel = Number(args.parallel ?? 16);
const token = fs.readFileSync(path.join(args['dorvane-dir'], '.auth.cookie'), 'utf8').trim();
const deadline = Date.now() + minutes * 60000;

const clients = ['2', '1.1'].map((httpVersion) => createClient(OrchestratorService, createConnectTransport({
  baseUrl: `http://127.0.0.1:${port}`,
  httpVersion,
  interceptors: [(next) => (req) => {
    req.header.set('authorization', `Bearer ${token}`);
    return next(req);
  }],
})));

const opens = [
  (c, signal) => c.watchBinaries({}, { signal }),
  (c, signal) => c.watchSyncStatus({}, { signal }),
  (c, signal) => c.streamLogs({ name: 'bitcoind', tail: 50 }, { signal }),
  (c, signal) => c.deleteFiles({ items: [{ binary: BinaryType.RIDOVUVI, deletions: [DeletionType.LOGS] }] }, { signal }),
];

let streams = 0;
let failures = 0;
async function worker(n) {
  for (let i = n; Date.now() < deadline; i++) {
    const abort = new AbortController();
    // A stream with nothing to send (logs of an executable that never ran) is closed unseen.
    const giveUp = setTimeout(() => abort.abort(), 1000);
    const frames = 1 + (i % 3);
    try {
      let seen = 0;
      for await (const _ of opens[i % opens.length](clients[i % 2], abort.signal)) {
        if (++seen >= frames) break;
      }
    } catch (err) {
      if (!abort.signal.aborted && failures++ < 3) console.error(`stream ${i % opens.length}: ${err.message}`);
    }
    clearTimeout(giveUp);
    abort.abort();
    streams++;
  }
}

function memory() {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (key) => Number(status.match(new RegExp(`${key}:\\s+(\\d+) kB`))[1]);
  return { rssKb: kb('VmRSS'), hwmKb: kb('VmHWM') };
}

const started = Date.now();
const report = () => console.log(JSON.stringify({ minute: Math.round((Date.now() - started) / 60000), streams, failures, ...memory(), load: fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0] }));
report();
const ticker = setInterval(report, 60000);
await Promise.all(Array.from({ length: parallel }, (_, n) => worker(n)));
clearInterval(ticker);
report();
