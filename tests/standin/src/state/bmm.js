// Blind merged mining of the sidechain: automatic bidding on or off, its bound
// and wallet, the round under way and the rounds before it. Each mainchain block
// decides the current round.
import crypto from 'node:crypto';
import { read } from '../stateFile.js';

export class Bmm {
  constructor(state) {
    this.state = state;
    this.running = false;
    this.maxBidSats = 0n;
    this.walletId = '';
    this.history = [];
    this.current = undefined;
    this.feeRate = 1.5;
    this.worthSats = 1000n;
  }

  round() {
    const height = this.state.sync.tip;
    return {
      prevMainHash: crypto.createHash('sha256').update(`main ${height}`).digest('hex'), prevMainHeight: height,
      result: 'pending', blockWorthSats: this.worthSats, ourBids: [], otherBids: [], winnerCriticalHash: '', winnerTxid: '',
      winnerBidSats: 0n, includedInBlock: '', profitSats: 0n, hasProfit: false,
      startedAtUnix: BigInt(Math.floor(Date.now() / 1000)), includedInHeight: 0,
    };
  }

  bid(bidSats, walletId) {
    if (!this.current) this.current = this.round();
    const bid = {
      txid: crypto.randomBytes(32).toString('hex'), criticalHash: this.state.node.blockHash(this.state.node.height + 1),
      bidSats: BigInt(bidSats), isOurs: true, replacedByTxid: '', state: 'live', error: '', prevMainHash: this.current.prevMainHash,
    };
    this.current.ourBids.push(bid);
    if (walletId) this.walletId = walletId;
    this.state.changed('bmm');
    return bid;
  }

  // Ends the current round the way a block decides it (without a block).
  end(result, profit) {
    const round = this.current;
    const ours = round.ourBids.filter((b) => b.state === 'live');
    const best = ours[ours.length - 1];
    const rival = [...round.otherBids].sort((a, b) => (b.bidSats > a.bidSats ? 1 : -1))[0];
    const winner = result === 'won' ? best : result === 'lost' ? rival : undefined;
    const hash = crypto.createHash('sha256').update(`main ${this.state.sync.tip} ${round.prevMainHash}`).digest('hex');
    Object.assign(round, {
      result, winnerTxid: winner?.txid ?? '', winnerCriticalHash: winner?.criticalHash ?? '', winnerBidSats: winner?.bidSats ?? 0n,
      includedInHeight: this.state.sync.tip, includedInBlock: result === 'skipped' ? '' : hash,
      hasProfit: profit !== undefined && profit !== null, profitSats: BigInt(profit ?? 0),
    });
    this.history.unshift(round);
    this.history.length = Math.min(this.history.length, 50);
    this.current = undefined;
  }

  onBlock() {
    if (this.current) {
      const ours = this.current.ourBids.filter((b) => b.state === 'live');
      const best = ours[ours.length - 1];
      Object.assign(this.current, best
        ? { result: 'won', winnerTxid: best.txid, winnerCriticalHash: best.criticalHash, winnerBidSats: best.bidSats,
            profitSats: this.current.blockWorthSats - best.bidSats, hasProfit: true }
        : { result: 'skipped' });
      this.current.includedInHeight = this.state.sync.tip;
      this.current.includedInBlock = crypto.createHash('sha256').update(`main ${this.state.sync.tip}`).digest('hex');
      this.history.unshift(this.current);
      this.history.length = Math.min(this.history.length, 50);
      this.current = undefined;
    }
    if (this.running) {
      this.current = this.round();
      if (this.maxBidSats > 0n) this.bid(this.maxBidSats < 1000n ? this.maxBidSats : 1000n, '');
    }
    this.state.changed('bmm');
  }

  frame() {
    return { running: this.running, maxBidSats: this.maxBidSats, current: this.current, history: this.history,
      walletId: this.walletId, nextBlockFeeRateSatVb: this.feeRate };
  }

  snapshot() {
    return { running: this.running, maxBidSats: String(this.maxBidSats), walletId: this.walletId, rounds: this.history.length };
  }

  // The bidder's settings; rounds are not kept.
  persisted() {
    return { running: this.running, maxBidSats: String(this.maxBidSats), walletId: this.walletId };
  }

  restore(d) {
    read.object(d);
    this.running = read.bool(d.running);
    this.maxBidSats = read.big(d.maxBidSats);
    this.walletId = read.text(d.walletId);
  }

  // POST /state/bmm/<action>: other-bid {sats, emptyTxid} (someone else bids in the
  // current round); fail-last {error} (our last bid of the round fails with that
  // text); replace-last (our last bid is replaced by a new transaction);
  // fee-rate {rate}; worth {sats} (the current and later rounds' block worth);
  // end-round {result, profit} (won, lost or skipped; profit omitted: none).
  control(action, body) {
    switch (action) {
      case 'other-bid': {
        if (!this.current) this.current = this.round();
        this.current.otherBids.push({
          txid: body.emptyTxid ? '' : crypto.randomBytes(32).toString('hex'), criticalHash: crypto.randomBytes(32).toString('hex'),
          bidSats: BigInt(body.sats ?? 1), isOurs: false, replacedByTxid: '', state: 'live', error: '',
          prevMainHash: this.current.prevMainHash,
        });
        break;
      }
      case 'fail-last': {
        const last = this.current?.ourBids[this.current.ourBids.length - 1];
        if (!last) throw new Error('bmm: no bid of ours in the current round');
        Object.assign(last, { state: 'failed', error: String(body.error ?? 'bid failed') });
        break;
      }
      case 'replace-last': {
        const last = this.current?.ourBids[this.current.ourBids.length - 1];
        if (!last) throw new Error('bmm: no bid of ours in the current round');
        last.replacedByTxid = crypto.randomBytes(32).toString('hex');
        break;
      }
      case 'fee-rate': this.feeRate = Number(body.rate ?? 0); break;
      case 'worth': {
        this.worthSats = BigInt(body.sats ?? 0);
        if (this.current) this.current.blockWorthSats = this.worthSats;
        break;
      }
      case 'end-round': {
        if (!this.current) throw new Error('bmm: no round under way');
        if (!['won', 'lost', 'skipped'].includes(body.result)) throw new Error(`bmm: no round result "${body.result}"`);
        this.end(body.result, body.profit);
        break;
      }
      default: throw new Error(`bmm has no action "${action}"`);
    }
    this.state.changed('bmm');
    return this.snapshot();
  }
}
