// AMM pools between pairs of assets ("btc" is the native coin). A swap pays
// the pool's price applied to the amount, rounded to the nearest unit: the
// arithmetic by which a GetAmmPrice answer quotes that amount, so that the
// quote and the swap of the same amount on the same pool agree. Pools are
// opened through the control endpoint.
import { Code, ConnectError } from '@connectrpc/connect';
import { read } from '../stateFile.js';

const key = (a, b) => (a < b ? `${a}|${b}` : `${b}|${a}`);

export class Amm {
  constructor(state) {
    this.state = state;
    this.pools = new Map(); // key -> { reserves: { [asset]: bigint }, lpTokens, creationTxid }
  }

  pool(a, b) {
    return a === b ? undefined : this.pools.get(key(a, b));
  }

  // The pool object with the reserves in the order asked; '' without a pool.
  stateJson(asset0, asset1) {
    const p = this.pool(asset0, asset1);
    if (!p) return '';
    return `{"reserve0":${p.reserves[asset0]},"reserve1":${p.reserves[asset1]},` +
      `"outstanding_lp_tokens":${p.lpTokens},"creation_txid":${JSON.stringify(p.creationTxid)}}`;
  }

  // One unit of base is worth quote / base units of quote.
  priceJson(base, quote) {
    const p = this.pool(base, quote);
    if (!p) return '';
    return `{"base":${p.reserves[base]},"quote":${p.reserves[quote]}}`;
  }

  // amount × reserve received ÷ reserve spent, halves up: what the quote of
  // priceJson(spend, receive) promises for the amount.
  static payout(inR, outR, amountSpend) {
    return (2n * amountSpend * outR + inR) / (2n * inR);
  }

  swap(spend, receive, amountSpend) {
    const p = this.pool(spend, receive);
    if (!p) throw new ConnectError('no pool', Code.NotFound);
    if (amountSpend <= 0n) throw new ConnectError('amount must be above 0', Code.InvalidArgument);
    const inR = p.reserves[spend];
    const outR = p.reserves[receive];
    const out = Amm.payout(inR, outR, amountSpend);
    if (out <= 0n) throw new ConnectError('swap amount too small', Code.InvalidArgument);
    if (out >= outR) throw new ConnectError('not enough liquidity in the pool', Code.FailedPrecondition);
    const v = this.state.velmora;
    v.take(spend, amountSpend);
    v.give(receive, out);
    p.reserves[spend] = inR + amountSpend;
    p.reserves[receive] = outR - out;
    this.state.node.addTx(1, '', 0n, 0n);
    this.state.changed('node');
    return out;
  }

  // LP token amounts of the pools the wallet opened.
  lpHoldings() {
    return [...this.pools.values()].filter((p) => p.ours).map((p) => p.lpTokens);
  }

  snapshot() {
    return [...this.pools.entries()].map(([k, p]) => ({
      pair: k, reserves: Object.fromEntries(Object.entries(p.reserves).map(([a, r]) => [a, String(r)])), lpTokens: String(p.lpTokens),
    }));
  }

  persisted() {
    return [...this.pools].map(([k, p]) => [k, {
      reserves: Object.fromEntries(Object.entries(p.reserves).map(([a, r]) => [a, String(r)])),
      lpTokens: String(p.lpTokens), creationTxid: p.creationTxid, ours: p.ours,
    }]);
  }

  restore(d) {
    this.pools = new Map(read.list(d).map(([k, p]) => {
      const reserves = Object.fromEntries(Object.entries(read.object(p.reserves)).map(([a, r]) => [a, read.big(r)]));
      if (Object.keys(reserves).length !== 2) throw new Error('a pool has two reserves');
      return [read.text(k), { reserves, lpTokens: read.big(p.lpTokens), creationTxid: read.text(p.creationTxid), ours: read.bool(p.ours) }];
    }));
  }

  // POST /state/amm/pool {"asset0", "asset1", "reserve0", "reserve1", "ours",
  // "lpTokens"}: opens (or replaces) a pool; with "ours" the wallet holds its
  // LP tokens; "lpTokens" (0 allowed) replaces the outstanding amount.
  control(action, body) {
    if (action === 'pool') {
      const { asset0, asset1 } = body;
      if (!asset0 || !asset1 || asset0 === asset1) throw new Error('a pool needs two different assets');
      const r0 = BigInt(body.reserve0 ?? 0);
      const r1 = BigInt(body.reserve1 ?? 0);
      if (r0 <= 0n || r1 <= 0n) throw new Error('reserves must be above 0');
      const lp = body.lpTokens === undefined ? BigInt(Math.floor(Math.sqrt(Number(r0 * r1)))) : BigInt(body.lpTokens);
      if (lp < 0n) throw new Error('lpTokens must not be negative');
      const creationTxid = this.state.node.addTx(1, '', 0n, 0n);
      this.pools.set(key(asset0, asset1), { reserves: { [asset0]: r0, [asset1]: r1 }, lpTokens: lp, creationTxid, ours: !!body.ours });
      this.state.changed('node');
      return this.snapshot();
    }
    throw new Error(`amm has no action "${action}"`);
  }
}
