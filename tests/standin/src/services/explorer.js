// explorer.v1.ExplorerService over the sidechain node's blocks and transactions.
import { Code, ConnectError } from '@connectrpc/connect';
import { ExplorerService } from '../../gen/explorer/v1/explorer_pb.js';

export function explorerService(state) {
  const n = state.node;
  const chain = (req) => {
    if (req.chain !== 'ridovuvi') throw new ConnectError(`unknown chain "${req.chain}"`, Code.NotFound);
  };
  const blocksBelow = (top, limit) => {
    const out = [];
    for (let h = top; h >= 0 && out.length < limit; h--) out.push(n.block(h));
    return out;
  };
  const transaction = (txid) => {
    const tx = n.txs.get(txid);
    if (!tx) throw new ConnectError(`unknown transaction "${txid}"`, Code.NotFound);
    const block = tx.height > 0 ? n.block(tx.height) : undefined;
    return {
      txid, kind: tx.kind, feeSats: tx.feeSats, sizeBytes: 250n, confirmed: !!block, blockHeight: tx.height,
      blockHash: block?.hash ?? '', blockTime: block?.blockTime ?? 0n, inputs: [],
      outputs: [{ address: tx.address, valueSats: tx.valueSats, outpointKind: 'regular', contentType: tx.kind === 2 ? 'withdrawal' : 'value' }],
    };
  };
  const noBundle = { present: false };
  const activities = (filter) => [...n.txs.entries()].filter(([, t]) => filter(t)).map(([id, t]) => n.activity(id, t));
  const mempool = () => {
    const pending = [...n.txs.values()].filter((t) => t.height === 0);
    return { txCount: pending.length, feesSats: pending.reduce((s, t) => s + t.feeSats, 0n), sizeBytes: BigInt(pending.length * 250) };
  };

  return [ExplorerService, {
    getOverview(req) {
      chain(req);
      return {
        blocks: blocksBelow(n.height, 10), recent: activities(() => true).reverse().slice(0, 20), mempool: mempool(),
        treasury: { slot: 4, balanceSats: 0n, ctipTxid: '', ctipVout: 0, activationHeight: 0 }, pendingBundle: noBundle,
        tipHeight: n.height, source: 'craveld stand-in',
      };
    },
    listBlocks(req) {
      chain(req);
      const limit = Math.min(req.limit || 20, 100);
      return { blocks: blocksBelow(Math.min(req.beforeHeight, n.height), limit) };
    },
    getBlock(req) {
      chain(req);
      let height = req.height;
      if (req.hash) {
        height = -1;
        for (let h = n.height; h >= 0; h--) if (n.blockHash(h) === req.hash) { height = h; break; }
      }
      const block = n.block(height);
      if (!block) throw new ConnectError(`unknown block "${req.hash || req.height}"`, Code.NotFound);
      return { block, activity: activities((t) => t.height === height) };
    },
    getTransaction(req) {
      chain(req);
      return { transaction: transaction(req.txid) };
    },
    getAddress(req) {
      chain(req);
      const txs = [...n.txs.entries()].filter(([, t]) => t.address === req.address);
      const received = txs.reduce((s, [, t]) => s + t.valueSats, 0n);
      const confirmed = txs.filter(([, t]) => t.height > 0);
      return {
        address: req.address, confirmedBalanceSats: confirmed.reduce((s, [, t]) => s + t.valueSats, 0n),
        unconfirmedBalanceSats: received - confirmed.reduce((s, [, t]) => s + t.valueSats, 0n), totalReceivedSats: received,
        confirmedCoinCount: confirmed.length, unconfirmedCoinCount: txs.length - confirmed.length, txCount: txs.length,
        transactions: txs.map(([id]) => transaction(id)),
      };
    },
    getSignedTransaction(req) {
      chain(req);
      const tx = transaction(req.txid);
      return { signedTransaction: JSON.stringify({ txid: tx.txid, outputs: tx.outputs.map((o) => ({ address: o.address, value: Number(o.valueSats) })) }) };
    },
    rebroadcastTransaction(req) {
      chain(req);
      transaction(req.txid);
      return { txid: req.txid, peerCount: 3 };
    },
    broadcastTransaction(req) {
      chain(req);
      let parsed;
      try {
        parsed = JSON.parse(req.signedTransaction);
      } catch {
        throw new ConnectError('signedTransaction is not JSON', Code.InvalidArgument);
      }
      const out = parsed?.outputs?.[0] ?? {};
      return { txid: n.addTx(1, String(out.address ?? ''), BigInt(out.value ?? 0), 0n), peerCount: 3 };
    },
    getWithdrawals(req) {
      chain(req);
      return { bundle: noBundle, lastFailedHeight: 0 };
    },
  }];
}
