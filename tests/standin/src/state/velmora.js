// The node wallet's Velmora: names reserved, the registry of registered
// assets, the amounts the wallet holds and the assets it controls. An asset id
// is the lower-case hex BLAKE3 hash of its name, as on the real chain.
import { blake3 } from '@noble/hashes/blake3';
import { Code, ConnectError } from '@connectrpc/connect';
import { read } from '../stateFile.js';

export function assetId(name) {
  return Buffer.from(blake3(Buffer.from(name, 'utf8'))).toString('hex');
}

// The registration data members the registry publishes.
const DETAILS = ['commitment', 'encryption_pubkey', 'signing_pubkey', 'socket_addr_v4', 'socket_addr_v6'];

// The details a granted asset publishes: the registry's member names, or
// their camelCase forms (encryptionPubkey); absent ones are null.
function grantDetails(given) {
  if (given !== undefined && (given === null || typeof given !== 'object' || Array.isArray(given))) {
    throw new Error('details must be an object');
  }
  const camel = (k) => k.replace(/_([a-z0-9])/g, (_, c) => c.toUpperCase());
  const details = {};
  for (const key of DETAILS) {
    const value = given?.[key] ?? given?.[camel(key)] ?? null;
    if (value !== null && typeof value !== 'string') throw new Error(`details.${key} must be a string`);
    details[key] = value;
  }
  return details;
}

export class Velmora {
  constructor(state) {
    this.state = state;
    this.reserved = new Map(); // name -> txid
    this.registry = []; // { sequenceId, hash, name, details }
    this.holdings = new Map(); // asset id -> bigint amount held by the wallet
    this.controlled = new Set(); // asset ids whose control output the wallet holds
  }

  known(id) {
    return id === 'btc' || this.registry.some((e) => e.hash === id);
  }

  // The wallet's amount of an asset; "btc" is the native coin.
  held(id) {
    if (id === 'btc') return this.state.node.availableSats;
    return this.holdings.get(id) ?? 0n;
  }

  take(id, amount, what = 'insufficient funds') {
    if (amount > this.held(id)) throw new ConnectError(what, Code.FailedPrecondition);
    if (id === 'btc') {
      this.state.node.availableSats -= amount;
      this.state.node.totalSats -= amount;
    } else {
      this.holdings.set(id, this.held(id) - amount);
      if (this.holdings.get(id) === 0n) this.holdings.delete(id);
    }
  }

  give(id, amount) {
    if (amount <= 0n) return;
    if (id === 'btc') {
      this.state.node.availableSats += amount;
      this.state.node.totalSats += amount;
    } else {
      this.holdings.set(id, this.held(id) + amount);
    }
  }

  reserve(name) {
    if (!name) throw new ConnectError('name is required', Code.InvalidArgument);
    const id = assetId(name);
    if (this.registry.some((e) => e.hash === id)) throw new ConnectError('velmora already registered', Code.AlreadyExists);
    this.state.node.chargeFee(1000n);
    const txid = this.state.node.addTx(1, '', 0n, 1000n);
    this.reserved.set(name, txid);
    this.state.changed('node');
    return txid;
  }

  register(name, initialSupply, dataJson) {
    if (!name) throw new ConnectError('plaintextName is required', Code.InvalidArgument);
    if (!this.reserved.has(name)) throw new ConnectError('no reservation for this name', Code.FailedPrecondition);
    if (initialSupply < 0n) throw new ConnectError('initial supply must not be negative', Code.InvalidArgument);
    let data;
    try {
      data = JSON.parse(dataJson || '{}');
    } catch {
      throw new ConnectError('dataJson is not JSON', Code.InvalidArgument);
    }
    if (data === null || typeof data !== 'object' || Array.isArray(data)) {
      throw new ConnectError('dataJson must be an object', Code.InvalidArgument);
    }
    const details = {};
    for (const key of DETAILS) details[key] = typeof data[key] === 'string' ? data[key] : null;
    this.state.node.chargeFee(1000n);
    const id = assetId(name);
    this.reserved.delete(name);
    this.registry.push({ sequenceId: this.registry.length, hash: id, name, details });
    this.give(id, initialSupply);
    this.controlled.add(id);
    const txid = this.state.node.addTx(1, '', 0n, 1000n);
    this.state.changed('node');
    return txid;
  }

  transfer(id, dest, amount, feeSats) {
    if (!this.registry.some((e) => e.hash === id)) throw new ConnectError('unknown asset', Code.NotFound);
    if (!dest) throw new ConnectError('destination is required', Code.InvalidArgument);
    if (amount <= 0n) throw new ConnectError('amount must be above 0', Code.InvalidArgument);
    // Both refusals come before anything is taken: a transfer refused for its
    // fee keeps the asset whole.
    if (amount > this.held(id)) throw new ConnectError('insufficient velmora', Code.FailedPrecondition);
    this.state.node.chargeFee(feeSats);
    this.take(id, amount, 'insufficient velmora');
    // Sent to one of our own addresses, it comes straight back.
    if (this.state.node.ownAddresses.has(dest)) this.give(id, amount);
    const txid = this.state.node.addTx(1, dest, amount, feeSats);
    this.state.changed('node');
    return txid;
  }

  // [sequence id, hash, details] triples, as the node lists its registry.
  registryJson() {
    if (this.registry.length === 0) return '';
    return JSON.stringify(this.registry.map((e) => [e.sequenceId, e.hash, e.details]));
  }

  snapshot() {
    return {
      reserved: [...this.reserved.keys()],
      registry: this.registry.map((e) => ({ sequenceId: e.sequenceId, hash: e.hash, name: e.name })),
      holdings: Object.fromEntries([...this.holdings].map(([k, v]) => [k, String(v)])),
      controlled: [...this.controlled],
    };
  }

  persisted() {
    return {
      reserved: [...this.reserved], registry: this.registry,
      holdings: [...this.holdings].map(([id, amount]) => [id, String(amount)]), controlled: [...this.controlled],
    };
  }

  restore(d) {
    read.object(d);
    this.reserved = new Map(read.list(d.reserved).map(([name, txid]) => [read.text(name), read.text(txid)]));
    this.registry = read.list(d.registry).map((e) => {
      const details = {};
      for (const key of DETAILS) details[key] = e.details?.[key] == null ? null : read.text(e.details[key]);
      return { sequenceId: read.int(e.sequenceId), hash: read.text(e.hash), name: read.text(e.name), details };
    });
    this.holdings = new Map(read.list(d.holdings).map(([id, amount]) => [read.text(id), read.big(amount)]));
    this.controlled = new Set(read.list(d.controlled).map(read.text));
  }

  // POST /state/velmora/grant {"name" or "id", "amount", "details"}: the wallet
  // receives an amount of an asset (registered under name when it is new,
  // controlled by someone else, publishing the given details).
  // POST /state/velmora/register {"prefix", "count", "details"}: count assets
  // named <prefix><i> are registered, none held.
  control(action, body) {
    if (action === 'grant') {
      let id = body.id;
      if (!id) {
        if (!body.name) throw new Error('grant needs a name or an id');
        id = assetId(body.name);
        if (!this.registry.some((e) => e.hash === id)) {
          const details = grantDetails(body.details);
          this.registry.push({ sequenceId: this.registry.length, hash: id, name: body.name, details });
        }
      }
      this.give(id, BigInt(body.amount ?? 0));
      this.state.changed('node');
      return this.snapshot();
    }
    if (action === 'register') {
      // Many assets at once, none held: a registry the size of a busy network's.
      const count = Number(body.count ?? 0);
      if (!body.prefix || !Number.isInteger(count) || count < 0) throw new Error('register needs a prefix and a count');
      const known = new Set(this.registry.map((e) => e.hash));
      for (let i = 0; i < count; ++i) {
        const name = `${body.prefix}${i}`;
        const id = assetId(name);
        if (known.has(id)) continue;
        known.add(id);
        this.registry.push({ sequenceId: this.registry.length, hash: id, name, details: grantDetails(body.details) });
      }
      this.state.changed('node');
      return { registered: this.registry.length };
    }
    throw new Error(`velmora has no action "${action}"`);
  }
}
