// What the explorer shows beyond the node's own transactions: the treasury on
// the parent chain, the withdrawal bundle gathered from the node's Withdraw
// calls and the last failed one, and per-block overrides (a bid, a parent
// block, unknown fees or value, a size) for the panels' every branch.
import crypto from 'node:crypto';
import { read } from '../stateFile.js';

function hash(text) {
  return crypto.createHash('sha256').update(text).digest('hex');
}

const WITHDRAWAL_WEIGHT = 180;
const MAX_WEIGHT = 4000;

export class Explorer {
  constructor(state) {
    this.state = state;
    this.treasury = { slot: 4, balanceSats: 0n, ctipTxid: '', ctipVout: 0, activationHeight: 0 };
    this.lastFailedHeight = 0;
    this.bundleHeightCreated = 0;
    this.blockFields = new Map(); // height -> fields over the derived block
  }

  // The parent-chain block that carried sidechain block `height`, unless overridden.
  blockExtras(height) {
    const main = this.state.sync.tip ?? 0;
    const base = { mainchainHash: hash(`mainchain ${height}`), mainchainHeight: Math.max(0, main - (this.state.node.height - height)) };
    return base;
  }

  // Fields over block `height` (protobuf JSON names), or none.
  overrides(height) {
    return this.blockFields.get(height);
  }

  // The node's pending withdrawals, in the order they were made.
  bundle() {
    const items = [...this.state.node.txs.values()].filter((t) => t.kind === 2 && !t.paidOut);
    if (items.length === 0) return { present: false };
    let weight = 0;
    const withdrawals = items.map((t) => {
      weight += WITHDRAWAL_WEIGHT;
      return { mainAddress: t.address, valueSats: t.valueSats, mainFeeSats: t.mainFeeSats ?? 0n, cumulativeWeight: weight };
    });
    return {
      present: true, m6id: hash(`bundle ${this.bundleHeightCreated}`), heightCreated: this.bundleHeightCreated,
      totalValueSats: withdrawals.reduce((s, w) => s + w.valueSats, 0n),
      totalMainFeesSats: withdrawals.reduce((s, w) => s + w.mainFeeSats, 0n),
      totalWeight: weight, maxWeight: MAX_WEIGHT, withdrawals,
    };
  }

  onWithdrawal() {
    if (!this.bundleHeightCreated) this.bundleHeightCreated = this.state.sync.tip ?? 0;
  }

  snapshot() {
    return {
      treasury: this.treasury ? { ...this.treasury, balanceSats: String(this.treasury.balanceSats) } : null,
      lastFailedHeight: this.lastFailedHeight, bundleHeightCreated: this.bundleHeightCreated,
      blockFields: Object.fromEntries(this.blockFields),
    };
  }

  persisted() {
    return { lastFailedHeight: this.lastFailedHeight, bundleHeightCreated: this.bundleHeightCreated };
  }

  restore(d) {
    read.object(d);
    this.lastFailedHeight = read.int(d.lastFailedHeight);
    this.bundleHeightCreated = read.int(d.bundleHeightCreated);
  }

  // POST /state/explorer/treasury {treasury}: the treasury's fields, or null for none.
  // POST /state/explorer/bundle {heightCreated, fail}: sets the bundle's creation height;
  //   `fail` drops the pending bundle and records the current parent height as the last failed one.
  // POST /state/explorer/block {height, fields}: fields over a block (protobuf JSON names; {} clears).
  // POST /state/explorer/fill {count, address, height}: that many confirmed transfers in one block
  //   (the tip by default), to one address when given.
  control(action, body) {
    if (action === 'treasury') {
      const t = body.treasury;
      this.treasury = t ? {
        slot: t.slot ?? 4, balanceSats: BigInt(t.balanceSats ?? 0), ctipTxid: t.ctipTxid ?? '', ctipVout: t.ctipVout ?? 0,
        activationHeight: t.activationHeight ?? 0,
      } : null;
    } else if (action === 'bundle') {
      if (body.heightCreated !== undefined) this.bundleHeightCreated = body.heightCreated;
      if (body.fail) {
        this.lastFailedHeight = this.state.sync.tip ?? 0;
        for (const t of this.state.node.txs.values()) if (t.kind === 2) t.paidOut = true;
        this.bundleHeightCreated = 0;
      }
    } else if (action === 'block') {
      const fields = body.fields ?? {};
      if (Object.keys(fields).length === 0) this.blockFields.delete(body.height);
      else this.blockFields.set(body.height, fields);
    } else if (action === 'fill') {
      const height = body.height ?? this.state.node.height;
      const count = body.count ?? 1;
      for (let i = 0; i < count; i++) {
        const address = body.address ?? hash(`fill ${i}`).slice(0, 40);
        const txid = this.state.node.addTx(1, address, BigInt(1000 + i), 10n);
        this.state.node.txs.get(txid).height = height;
      }
    } else {
      throw new Error(`explorer has no action "${action}"`);
    }
    this.state.changed('node');
    return this.snapshot();
  }
}
