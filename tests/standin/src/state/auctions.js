// Dutch auctions: the price of one base unit falls linearly from the initial
// price at the start block to the final price after `duration` blocks of the
// sidechain, then stays there. Creating one puts the offered amount in escrow.
import crypto from 'node:crypto';
import { Code, ConnectError } from '@connectrpc/connect';
import { read } from '../stateFile.js';

const NUMBERS = ['baseAmount', 'initialPrice', 'finalPrice', 'startBlock', 'duration'];

export class Auctions {
  constructor(state) {
    this.state = state;
    this.list = []; // { id, baseAsset, quoteAsset, baseAmount, initialPrice, finalPrice, startBlock, duration }
  }

  priceAt(a, height) {
    const h = BigInt(height);
    if (h <= a.startBlock) return a.initialPrice;
    if (h >= a.startBlock + a.duration) return a.finalPrice;
    return a.initialPrice - ((a.initialPrice - a.finalPrice) * (h - a.startBlock)) / a.duration;
  }

  status(a, height) {
    const h = BigInt(height);
    if (a.baseAmount === 0n) return 'Sold';
    if (h < a.startBlock) return 'Pending';
    if (h >= a.startBlock + a.duration) return 'Ended';
    return 'Active';
  }

  create(req) {
    const v = this.state.velmora;
    if (req.duration <= 0n) throw new ConnectError('duration must be above 0', Code.InvalidArgument);
    if (req.baseAmount <= 0n) throw new ConnectError('base amount must be above 0', Code.InvalidArgument);
    if (req.initialPrice < req.finalPrice) throw new ConnectError('the price must not rise', Code.InvalidArgument);
    if (req.finalPrice < 0n) throw new ConnectError('prices must not be negative', Code.InvalidArgument);
    if (!v.known(req.baseAsset) || !v.known(req.quoteAsset)) throw new ConnectError('unknown asset', Code.NotFound);
    if (req.baseAsset === req.quoteAsset) throw new ConnectError('base and quote must differ', Code.InvalidArgument);
    v.take(req.baseAsset, req.baseAmount, 'insufficient velmora');
    this.state.node.chargeFee(1000n);
    const txid = this.state.node.addTx(1, '', 0n, 1000n);
    this.list.push({
      id: crypto.createHash('sha256').update(`auction ${txid}`).digest('hex'),
      baseAsset: req.baseAsset, quoteAsset: req.quoteAsset, baseAmount: req.baseAmount,
      initialPrice: req.initialPrice, finalPrice: req.finalPrice, startBlock: req.startBlock, duration: req.duration,
    });
    this.state.changed('node');
    return txid;
  }

  bid(id, bidSize) {
    const a = this.list.find((x) => x.id === id);
    if (!a) throw new ConnectError('unknown auction', Code.NotFound);
    const height = this.state.node.height;
    if (this.status(a, height) !== 'Active') throw new ConnectError('auction is not active', Code.FailedPrecondition);
    if (bidSize <= 0n) throw new ConnectError('bid size must be above 0', Code.InvalidArgument);
    const price = this.priceAt(a, height);
    let obtained = price === 0n ? a.baseAmount : bidSize / price;
    if (obtained > a.baseAmount) obtained = a.baseAmount;
    if (obtained === 0n) throw new ConnectError('bid too small for the current price', Code.InvalidArgument);
    const v = this.state.velmora;
    v.take(a.quoteAsset, bidSize, 'insufficient funds for the bid');
    v.give(a.baseAsset, obtained);
    a.baseAmount -= obtained;
    this.state.node.addTx(1, '', 0n, 0n);
    this.state.changed('node');
    return obtained;
  }

  // [id, object] pairs with numbers written exactly.
  json() {
    if (this.list.length === 0) return '';
    const h = this.state.node.height;
    const items = this.list.map((a) => `[${JSON.stringify(a.id)},{"base_asset":${JSON.stringify(a.baseAsset)},` +
      `"quote_asset":${JSON.stringify(a.quoteAsset)},"base_amount":${a.baseAmount},"initial_price":${a.initialPrice},` +
      `"final_price":${a.finalPrice},"start_block":${a.startBlock},"duration":${a.duration},` +
      `"status":${JSON.stringify(this.status(a, h))},"current_price":${this.priceAt(a, h)}}]`);
    return `[${items.join(',')}]`;
  }

  snapshot() {
    const h = this.state.node.height;
    return this.list.map((a) => ({ id: a.id, status: this.status(a, h), price: String(this.priceAt(a, h)), baseAmount: String(a.baseAmount) }));
  }

  persisted() {
    return this.list.map((a) => ({ ...a, ...Object.fromEntries(NUMBERS.map((k) => [k, String(a[k])])) }));
  }

  restore(d) {
    this.list = read.list(d).map((a) => ({
      id: read.text(a.id), baseAsset: read.text(a.baseAsset), quoteAsset: read.text(a.quoteAsset),
      ...Object.fromEntries(NUMBERS.map((k) => [k, read.big(a[k])])),
    }));
  }

  // POST /state/auctions/add {"baseAsset", "quoteAsset", "baseAmount",
  // "initialPrice", "finalPrice", "startBlock", "duration", "id"}: an auction
  // someone else created, with any blocks and prices (a rising price, a
  // duration of 0 and numbers near 2^63 too; give those as strings). Nothing
  // is taken from the wallet. Answers its id. With "count" (and no "id"):
  // that many such auctions, each with an id of its own, answering how many
  // the node lists.
  control(action, body) {
    if (action === 'add') {
      const num = (name, fallback) => {
        const v = body[name] ?? fallback;
        if (v === undefined) throw new Error(`an auction needs ${name}`);
        const n = BigInt(v);
        if (n < -(2n ** 63n) || n >= 2n ** 63n) throw new Error(`${name} is outside 64 bits`);
        return n;
      };
      const auction = {
        baseAsset: body.baseAsset ?? 'btc', quoteAsset: body.quoteAsset ?? 'btc', baseAmount: num('baseAmount', 1),
        initialPrice: num('initialPrice'), finalPrice: num('finalPrice'), startBlock: num('startBlock'), duration: num('duration'),
      };
      const freshId = () => crypto.createHash('sha256').update(`added auction ${this.list.length} ${Date.now()} ${Math.random()}`).digest('hex');
      if (body.count !== undefined) {
        const count = Number(body.count);
        if (!Number.isInteger(count) || count < 0) throw new Error('count must be a whole number');
        if (body.id !== undefined) throw new Error('auctions added by count take no id');
        for (let i = 0; i < count; ++i) this.list.push({ id: freshId(), ...auction });
        this.state.changed('node');
        return { auctions: this.list.length };
      }
      const id = body.id ?? freshId();
      if (this.list.some((a) => a.id === id)) throw new Error('an auction with that id exists');
      this.list.push({ id, ...auction });
      this.state.changed('node');
      return { id };
    }
    if (action === 'fill') {
      // Many auctions at once, from someone else: a market the size of a busy
      // network's, upcoming, active and ended ones mixed around the tip, each
      // selling one of the registered assets (else an unknown one).
      const count = Number(body.count ?? 0);
      if (!Number.isInteger(count) || count < 0) throw new Error('fill needs a count');
      const assets = this.state.velmora.registry.map((e) => e.hash);
      const height = BigInt(this.state.node.height);
      for (let i = 0; i < count; ++i) {
        const n = this.list.length;
        const id = crypto.createHash('sha256').update(`filled auction ${n}`).digest('hex');
        const baseAsset = assets.length > 0 ? assets[n % assets.length]
          : crypto.createHash('sha256').update(`filled asset ${n % 97}`).digest('hex');
        const duration = BigInt(1 + (n % 30));
        this.list.push({
          id, baseAsset, quoteAsset: 'btc', baseAmount: BigInt(1000 + n * 37),
          initialPrice: BigInt(50000 + n), finalPrice: 1000n, startBlock: height - 20n + BigInt(n % 40), duration,
        });
      }
      this.state.changed('node');
      return { auctions: this.list.length };
    }
    throw new Error(`auctions has no action "${action}"`);
  }
}
