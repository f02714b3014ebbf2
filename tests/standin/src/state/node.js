// The Ridovuvi sidechain node behind the daemon: its wallet, its transactions
// and the blocks the explorer shows. Blocks are derived from the height, so every
// call sees the same chain. Assets, AMM pools and auctions (velmora.js, amm.js,
// auctions.js) start empty; the wallet's UTXOs are derived from all of them.
import crypto from 'node:crypto';
import { Code, ConnectError } from '@connectrpc/connect';
import { bech32m } from '@scure/base';
import { sidechainAddress } from '../addresses.js';
import { read } from '../stateFile.js';

function hash(text) {
  return crypto.createHash('sha256').update(text).digest('hex');
}

// A 32-byte public key in Bech32m under a prefix, from a seed text.
function bech32mKey(prefix, seedText) {
  return bech32m.encode(prefix, bech32m.toWords(crypto.createHash('sha256').update(seedText).digest()));
}

// Whether text is a message-encryption key: Bech32m under "enc", 32 bytes.
export function isEncryptionKey(text) {
  try {
    const { prefix, words } = bech32m.decode(text, 90);
    return prefix === 'enc' && bech32m.fromWords(words).length === 32;
  } catch {
    return false;
  }
}

const txFrom = (t) => {
  const tx = { kind: read.int(t.kind), address: read.text(t.address), valueSats: read.big(t.valueSats), feeSats: read.big(t.feeSats), height: read.int(t.height) };
  if (t.mainFeeSats !== undefined) tx.mainFeeSats = read.big(t.mainFeeSats);
  if (t.paidOut !== undefined) tx.paidOut = read.bool(t.paidOut);
  return tx;
};

export class Node {
  constructor(state) {
    this.state = state;
    this.totalSats = 0n;
    this.availableSats = 0n;
    this.addresses = 0;
    this.ownAddresses = new Set();
    this.txs = new Map(); // txid -> { kind, address, valueSats, feeSats, height (0: mempool) }
    this.keys = 0;
    this.encryptionKeys = new Set();
    this.startSeconds = Math.floor(Date.now() / 1000);
    this.minedAt = new Map(); // height -> seconds
    // Deposits from the mainchain: outpoint text -> { sats, confirmed (by the next mined block) }.
    this.deposits = new Map();
    // What list_peers answers: any JSON value (the node's objects, or a wrong shape).
    this.peers = [{ address: '192.0.2.10:8080', status: 'connected' }];
  }

  get height() {
    return this.state.sync.sideHeight('ridovuvi');
  }

  requireRunning() {
    if (!this.state.binaries.isRunning('ridovuvi')) throw new ConnectError('ridovuvi is not running', Code.Unavailable);
  }

  blockHash(height) {
    return hash(`ridovuvi block ${height}`);
  }

  newAddress() {
    this.addresses++;
    const address = sidechainAddress(`address ${this.addresses}`);
    this.ownAddresses.add(address);
    this.state.touched();
    return address;
  }

  // The address the wallet's own outputs are listed under.
  get walletAddress() {
    return sidechainAddress('address 0');
  }

  // A key pair of the wallet's: the public key is answered, the wallet can decrypt to it.
  newEncryptionKey() {
    this.keys++;
    const key = bech32mKey('enc', `encryption key ${this.keys}`);
    this.encryptionKeys.add(key);
    this.state.touched();
    return key;
  }

  newVerifyingKey() {
    this.keys++;
    this.state.touched();
    return bech32mKey('vk', `verifying key ${this.keys}`);
  }

  // The sidechain fee of an asset operation, from the spendable coins.
  chargeFee(feeSats) {
    const fee = BigInt(feeSats);
    if (fee < 0n) throw new ConnectError('fee must not be negative', Code.InvalidArgument);
    if (fee > this.availableSats) throw new ConnectError('insufficient funds', Code.FailedPrecondition);
    this.availableSats -= fee;
    this.totalSats -= fee;
  }

  // The wallet's UTXOs as the node lists them: the spendable coins, one output
  // per Velmora held, one control output per asset controlled, the LP tokens.
  // Integers are written with every digit.
  utxosJson() {
    const items = [];
    const utxo = (kind, content, confirmed = true) => {
      const txid = hash(`utxo ${items.length} ${kind}`);
      items.push(`{"outpoint":{"Regular":{"txid":"${txid}","vout":${items.length}}},` +
        `"output":{"address":"${this.walletAddress}","content":${content}},"confirmed":${confirmed}}`);
    };
    if (this.availableSats > 0n) utxo('btc', `{"BitcoinSats":${this.availableSats}}`);
    if (this.totalSats > this.availableSats) utxo('pending', `{"BitcoinSats":${this.totalSats - this.availableSats}}`, false);
    for (const [id, amount] of this.state.velmora.holdings) utxo(id, `{"Velmora":["${id}",${amount}]}`);
    for (const id of this.state.velmora.controlled) utxo(`control ${id}`, `{"VelmoraControl":"${id}"}`);
    for (const lp of this.state.amm.lpHoldings()) utxo('lp', `{"AmmLpToken":{"amount":${lp}}}`);
    for (const [outpoint, d] of this.deposits) {
      items.push(`{"outpoint":{"Deposit":"${outpoint}"},` +
        `"output":{"address":"${this.walletAddress}","content":{"BitcoinSats":${d.sats}}},"confirmed":${d.confirmed}}`);
    }
    return items.length ? `[${items.join(',')}]` : '';
  }

  spend(valueSats, feeSats) {
    const total = BigInt(valueSats) + BigInt(feeSats);
    if (valueSats <= 0n) throw new ConnectError('amount must be above 0', Code.InvalidArgument);
    if (total > this.availableSats) throw new ConnectError('insufficient funds', Code.FailedPrecondition);
    this.availableSats -= total;
    this.totalSats -= total;
  }

  addTx(kind, address, valueSats, feeSats, extra = {}) {
    const txid = hash(`tx ${this.txs.size} ${Date.now()} ${Math.random()}`);
    this.txs.set(txid, { kind, address, valueSats: BigInt(valueSats), feeSats: BigInt(feeSats), height: 0, ...extra });
    this.state.changed('node');
    return txid;
  }

  // Mempool transactions are confirmed by the next block.
  onBlock() {
    if (!this.minedAt.has(this.height)) this.minedAt.set(this.height, Math.floor(Date.now() / 1000));
    for (const tx of this.txs.values()) if (tx.height === 0) tx.height = this.height;
    for (const d of this.deposits.values()) {
      if (!d.confirmed) d.height = this.height;
      d.confirmed = true;
    }
  }

  // The deposits as explorer activities: the parent-chain transaction's id,
  // the sidechain address it pays.
  depositActivities() {
    return [...this.deposits].map(([outpoint, d]) => ({
      kind: 3, id: outpoint.split(':')[0], valueSats: d.sats, feeSats: 0n, sizeBytes: 0n, confirmed: d.confirmed,
      blockHeight: d.height ?? 0, blockTime: d.height ? this.blockTime(d.height) : 0n, address: d.address,
    }));
  }

  // Ten minutes apart, the starting tip at start-up; later blocks as they are mined.
  blockTime(height) {
    return BigInt(this.minedAt.get(height) ?? this.startSeconds - (100 - height) * 600);
  }

  block(height) {
    if (height < 0 || height > this.height) return undefined;
    const txs = [...this.txs.entries()].filter(([, t]) => t.height === height);
    const deposits = this.depositActivities().filter((d) => d.confirmed && d.blockHeight === height);
    return {
      height, hash: this.blockHash(height), prevHash: height > 0 ? this.blockHash(height - 1) : '',
      merkleRoot: hash(`merkle ${height}`), mainchainHash: '', mainchainHeight: 0, blockTime: this.blockTime(height),
      txCount: txs.length + 1, feesSats: txs.reduce((s, [, t]) => s + t.feeSats, 0n), feesKnown: true,
      valueSats: txs.reduce((s, [, t]) => s + t.valueSats, 0n), valueKnown: true, depositCount: deposits.length,
      depositValueSats: deposits.reduce((s, d) => s + d.valueSats, 0n), sizeBytes: BigInt(250 * txs.length + 180),
      ...this.state.explorer.blockExtras(height),
    };
  }

  activity(txid, tx) {
    return {
      kind: tx.kind, id: txid, valueSats: tx.valueSats, feeSats: tx.feeSats, sizeBytes: 250n,
      confirmed: tx.height > 0, blockHeight: tx.height, blockTime: tx.height > 0 ? this.block(tx.height)?.blockTime ?? 0n : 0n,
      address: tx.address,
    };
  }

  snapshot() {
    return {
      height: this.height, totalSats: String(this.totalSats), availableSats: String(this.availableSats), txs: this.txs.size,
      deposits: Object.fromEntries([...this.deposits].map(([o, d]) => [o, { sats: String(d.sats), confirmed: d.confirmed }])),
    };
  }

  // What a restarted daemon reads back.
  persisted() {
    return {
      totalSats: String(this.totalSats), availableSats: String(this.availableSats), addresses: this.addresses,
      ownAddresses: [...this.ownAddresses], keys: this.keys, encryptionKeys: [...this.encryptionKeys],
      txs: [...this.txs].map(([txid, t]) => [txid, {
        kind: t.kind, address: t.address, valueSats: String(t.valueSats), feeSats: String(t.feeSats), height: t.height,
        ...(t.mainFeeSats !== undefined ? { mainFeeSats: String(t.mainFeeSats) } : {}),
        ...(t.paidOut !== undefined ? { paidOut: t.paidOut } : {}),
      }]),
      startSeconds: this.startSeconds, minedAt: [...this.minedAt],
      deposits: [...this.deposits].map(([o, d]) => [o, { sats: String(d.sats), confirmed: d.confirmed, address: d.address, height: d.height ?? 0 }]),
      peers: this.peers,
    };
  }

  restore(d) {
    read.object(d);
    this.totalSats = read.big(d.totalSats);
    this.availableSats = read.big(d.availableSats);
    this.addresses = read.int(d.addresses);
    this.ownAddresses = new Set(read.list(d.ownAddresses).map(read.text));
    this.keys = read.int(d.keys);
    this.encryptionKeys = new Set(read.list(d.encryptionKeys).map(read.text));
    this.txs = new Map(read.list(d.txs).map(([txid, t]) => [read.text(txid), txFrom(read.object(t))]));
    this.startSeconds = read.int(d.startSeconds);
    this.minedAt = new Map(read.list(d.minedAt).map(([h, s]) => [read.int(h), read.int(s)]));
    this.deposits = new Map(read.list(d.deposits).map(([o, v]) => {
      const dep = { sats: read.big(v.sats), confirmed: read.bool(v.confirmed), address: read.text(v.address) };
      if (read.int(v.height)) dep.height = v.height;
      return [read.text(o), dep];
    }));
    this.peers = d.peers;
  }

  // POST /state/node/fund {sats}: gives the node wallet spendable coins.
  // POST /state/node/peers {peers}: what list_peers answers from now on.
  // POST /state/node/deposit {sats, outpoint, address}: a deposit output in the wallet (to `address`),
  // unconfirmed until the next mined block; answers its outpoint.
  control(action, body) {
    if (action === 'deposit') {
      const outpoint = body.outpoint ?? `${hash(`deposit ${this.deposits.size}`)}:0`;
      const address = body.address ?? this.walletAddress;
      this.deposits.set(outpoint, { sats: BigInt(body.sats ?? 0), confirmed: false, address });
      this.state.changed('node');
      return { outpoint, ...this.snapshot() };
    }
    if (action === 'fund') {
      const sats = BigInt(body.sats ?? 0);
      this.totalSats += sats;
      this.availableSats += sats;
      this.state.changed('node');
      return this.snapshot();
    }
    if (action === 'peers') {
      this.peers = body.peers;
      this.state.changed('node');
      return { peers: this.peers };
    }
    throw new Error(`node has no action "${action}"`);
  }
}
