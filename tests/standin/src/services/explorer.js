// explorer.v1.ExplorerService over the sidechain node's blocks and transactions,
// with the treasury, the withdrawal bundle and block overrides of state/explorer.js.
import { create, fromJson, toJson } from '@bufbuild/protobuf';
import { Code, ConnectError } from '@connectrpc/connect';
import { BlockSchema, ExplorerService } from '../../gen/explorer/v1/explorer_pb.js';

// Sidechain and parent-chain addresses alike are base58, bech32 or hex words.
const ADDRESS = /^[0-9A-Za-z]{26,90}$/;

export function explorerService(state) {
  const n = state.node;
  const x = state.explorer;
  const chain = (req) => {
    if (req.chain !== 'ridovuvi') throw new ConnectError(`unknown chain "${req.chain}"`, Code.NotFound);
  };
  const block = (height) => {
    const b = n.block(height);
    if (!b) return undefined;
    const fields = x.overrides(height);
    if (!fields) return b;
    return fromJson(BlockSchema, { ...toJson(BlockSchema, create(BlockSchema, b)), ...fields });
  };
  const blocksBelow = (top, limit) => {
    const out = [];
    for (let h = top; h >= 0 && out.length < limit; h--) out.push(block(h));
    return out;
  };
  const transaction = (txid) => {
    const tx = n.txs.get(txid);
    if (!tx) throw new ConnectError(`unknown transaction "${txid}"`, Code.NotFound);
    const b = tx.height > 0 ? n.block(tx.height) : undefined;
    const withdrawal = tx.kind === 2;
    return {
      txid, kind: tx.kind, feeSats: tx.feeSats, sizeBytes: 250n, confirmed: !!b, blockHeight: tx.height,
      blockHash: b?.hash ?? '', blockTime: b?.blockTime ?? 0n, inputs: [],
      outputs: [{
        address: withdrawal ? '' : tx.address, valueSats: tx.valueSats, outpointKind: 'regular',
        contentType: withdrawal ? 'withdrawal' : 'value', mainAddress: withdrawal ? tx.address : '',
        mainFeeSats: tx.mainFeeSats ?? 0n, txid, vout: 0,
      }],
    };
  };
  const noBundle = { present: false };
  const activities = (filter) => [
    ...[...n.txs.entries()].map(([id, t]) => n.activity(id, t)),
    ...n.depositActivities(),
  ].filter(filter);
  const mempool = () => {
    const pending = [...n.txs.values()].filter((t) => t.height === 0);
    return { txCount: pending.length, feesSats: pending.reduce((s, t) => s + t.feeSats, 0n), sizeBytes: BigInt(pending.length * 250) };
  };

  return [ExplorerService, {
    getOverview(req) {
      chain(req);
      return {
        blocks: blocksBelow(n.height, 10), recent: activities(() => true).reverse().slice(0, 20), mempool: mempool(),
        treasury: x.treasury ?? undefined, pendingBundle: x.bundle(), tipHeight: n.height, source: 'craveld stand-in',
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
      const b = block(height);
      if (!b) throw new ConnectError(`unknown block "${req.hash || req.height}"`, Code.NotFound);
      return { block: b, activity: activities((a) => a.confirmed && a.blockHeight === height) };
    },
    getTransaction(req) {
      chain(req);
      return { transaction: transaction(req.txid) };
    },
    getAddress(req) {
      chain(req);
      if (!ADDRESS.test(req.address)) throw new ConnectError(`"${req.address}" is not an address`, Code.InvalidArgument);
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
      return { bundle: x.bundle() ?? noBundle, lastFailedHeight: x.lastFailedHeight };
    },
  }];
}
