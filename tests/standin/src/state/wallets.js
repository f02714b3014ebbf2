// The wallet store the daemon keeps: wallets with their metadata, the active
// one, a password lock, balances and backups.
//
// Saved with the rest of the state. The phrases of a password-protected store
// are saved sealed (AES-256-GCM under a key derived from the password with
// scrypt), never the password itself; a restarted daemon finds such a store
// locked and opens the phrases again on UnlockWallet.
import crypto from 'node:crypto';
import { Code, ConnectError } from '@connectrpc/connect';
import { checkPhrase, newPhrase } from '../phrases.js';
import { read } from '../stateFile.js';

const SECRET_FIELDS = ['masterMnemonic', 'l1Mnemonic', 'sidechains'];

// 64 bytes from the password: the first half seals, a hash of the second checks.
function passwordKey(password, salt) {
  const bytes = crypto.scryptSync(password, salt, 64, { N: 16384, r: 8, p: 1 });
  return { seal: bytes.subarray(0, 32), check: crypto.createHash('sha256').update(bytes.subarray(32)).digest('hex') };
}

function seal(key, value) {
  const iv = crypto.randomBytes(12);
  const cipher = crypto.createCipheriv('aes-256-gcm', key, iv);
  const data = Buffer.concat([cipher.update(JSON.stringify(value), 'utf8'), cipher.final()]);
  return { iv: iv.toString('base64'), tag: cipher.getAuthTag().toString('base64'), data: data.toString('base64') };
}

function unseal(key, sealed) {
  const decipher = crypto.createDecipheriv('aes-256-gcm', key, Buffer.from(sealed.iv, 'base64'));
  decipher.setAuthTag(Buffer.from(sealed.tag, 'base64'));
  return JSON.parse(Buffer.concat([decipher.update(Buffer.from(sealed.data, 'base64')), decipher.final()]).toString('utf8'));
}

export class Wallets {
  constructor(state) {
    this.state = state;
    this.wallets = []; // WalletMetadata values
    this.activeWalletId = '';
    this.password = ''; // the store's password, once given in this run
    this.unlocked = true;
    // Of a protected store: { salt, check, seal } (seal: the key, known only once
    // the password was given in this run), and the sealed phrases read back
    // from disk until the password opens them.
    this.lock = undefined;
    this.sealed = undefined;
    // GetNodeMode's answer: full mode unless a test sets another.
    this.nodeMode = { mode: 1, lightModeAvailable: true, remoteEnforcerAvailable: false, remoteEnforcerNetworks: [] };
    this.balances = new Map(); // wallet id -> { confirmed, unconfirmed, immature }
    this.seq = 0n;
    // While set, the wallet list is withheld even from an unlocked store (an
    // unlock whose wallets never load).
    this.withheld = false;
    this.backups = [
      {
        backupId: 'backup-1', createdAt: { seconds: 1767225600n, nanos: 0 }, sourceName: 'Automatic backup',
        encrypted: false, hasMetadata: true, activeWalletId: 'w-restored', valid: true, errorMessage: '',
        wallets: [{ id: 'w-restored', name: 'Restored wallet', walletType: 'bitcoin_core' }],
        latestKnownBalance: [{ binary: 7, displayName: 'Ridovuvi', confirmedSats: 250000n, pendingSats: 0n }],
      },
      {
        backupId: 'backup-broken', sourceName: 'Damaged backup', encrypted: false, hasMetadata: false,
        activeWalletId: '', wallets: [], latestKnownBalance: [], valid: false, errorMessage: 'the backup file cannot be read',
      },
    ];
  }

  // The backups as ListWalletBackups sends them: without the test's password and restore plan.
  listedBackups() {
    return this.backups.map(({ password, restore, ...b }) => b);
  }

  // A backup given to the control: numbers become the wire's 64-bit values,
  // createdAt (seconds) a timestamp; a missing createdAt stays missing.
  static backupFrom(b) {
    const backup = {
      backupId: String(b.backupId ?? ''), sourceName: String(b.sourceName ?? ''), encrypted: !!b.encrypted,
      hasMetadata: !!b.hasMetadata, activeWalletId: String(b.activeWalletId ?? ''), valid: b.valid ?? true,
      errorMessage: String(b.errorMessage ?? ''), wallets: b.wallets ?? [],
      latestKnownBalance: (b.latestKnownBalance ?? []).map((e) => ({
        binary: e.binary ?? 0, displayName: String(e.displayName ?? ''),
        confirmedSats: BigInt(e.confirmedSats ?? 0), pendingSats: BigInt(e.pendingSats ?? 0),
      })),
      password: b.password, restore: b.restore,
    };
    if (b.createdAt != null) backup.createdAt = { seconds: BigInt(b.createdAt), nanos: 0 };
    return backup;
  }

  changed() {
    this.seq++;
    this.state.changed('wallets');
    this.state.changed('binaries'); // rows carry the loaded wallet id
  }

  get encrypted() {
    return this.lock !== undefined;
  }

  walletState() {
    if (this.wallets.length === 0) return 1; // NO_WALLET
    return this.encrypted && !this.unlocked ? 2 : 3;
  }

  add({ id = `w-${crypto.randomBytes(4).toString('hex')}`, name, walletType, mnemonic, gradientJson = '', watchOnly = false, multisig }) {
    this.wallets.push({
      id, name: name || 'Wallet', walletType, gradientJson, createdAt: new Date().toISOString(),
      bip47PaymentCode: '', masterMnemonic: watchOnly ? '' : mnemonic, l1Mnemonic: watchOnly ? '' : mnemonic,
      sidechains: [], watchOnly, multisig,
      hardwareDeviceType: '', hardwareFingerprint: '', receiveAddressTypes: [1, 2], isStarter: false,
      scriptType: '', accountIndex: 0, derivationPath: '',
    });
    this.balances.set(id, { confirmed: 0, unconfirmed: 0, immature: 0 });
    if (!this.activeWalletId) this.activeWalletId = id;
    this.changed();
    return id;
  }

  find(id) {
    const w = this.wallets.find((x) => x.id === id);
    if (!w) throw new ConnectError(`unknown wallet "${id}"`, Code.NotFound);
    return w;
  }

  requireUnlocked() {
    if (this.encrypted && !this.unlocked) throw new ConnectError('wallet is locked', Code.FailedPrecondition);
  }

  setPassword(password) {
    this.password = password;
    if (password === '') {
      this.lock = undefined;
      return;
    }
    const salt = crypto.randomBytes(16).toString('base64');
    this.lock = { salt, ...passwordKey(password, salt) };
  }

  unlock(password) {
    if (!this.encrypted) return;
    // A wrong password is refused with unauthenticated, never with the token text.
    if (!this.passwordMatches(password)) throw new ConnectError('wrong password', Code.Unauthenticated);
    if (this.sealed) {
      const secrets = new Map(unseal(this.lock.seal, this.sealed).map((s) => [s.id, s]));
      for (const w of this.wallets) {
        const s = secrets.get(w.id);
        if (s) for (const f of SECRET_FIELDS) w[f] = s[f];
      }
      this.sealed = undefined;
    }
    this.unlocked = true;
    this.changed();
  }

  passwordMatches(password) {
    if (this.password !== '') return password === this.password;
    // A store read back from disk: only the check value is known.
    const key = passwordKey(String(password), this.lock.salt);
    if (!crypto.timingSafeEqual(Buffer.from(key.check), Buffer.from(this.lock.check))) return false;
    this.password = String(password);
    this.lock = { ...this.lock, seal: key.seal };
    return true;
  }

  // The wallets a caller may see: none while the store is locked or the list is withheld.
  visibleWallets() {
    return (this.encrypted && !this.unlocked) || this.withheld ? [] : this.wallets;
  }

  status() {
    const active = this.wallets.find((w) => w.id === this.activeWalletId);
    return {
      hasWallet: this.wallets.length > 0, encrypted: this.encrypted, unlocked: !this.encrypted || this.unlocked,
      activeWalletId: this.activeWalletId, activeWalletName: active?.name ?? '', state: this.walletState(),
    };
  }

  frame() {
    const b = this.balances.get(this.activeWalletId) ?? { confirmed: 0, unconfirmed: 0 };
    const s = this.status();
    return {
      hasWallet: s.hasWallet, encrypted: s.encrypted, unlocked: s.unlocked, activeWalletId: s.activeWalletId,
      wallets: this.visibleWallets(), confirmedSats: b.confirmed, unconfirmedSats: b.unconfirmed, seq: this.seq, state: s.state,
    };
  }

  // The phrase of a new wallet: the given one when it is a valid BIP-39
  // phrase (else invalid_argument), a new one when none is given.
  static mnemonic(custom) {
    return custom ? checkPhrase(custom) : newPhrase();
  }

  persisted() {
    const out = {
      wallets: this.wallets.map((w) => Object.fromEntries(Object.entries(w).filter(([k]) => !SECRET_FIELDS.includes(k)))),
      activeWalletId: this.activeWalletId, nodeMode: this.nodeMode,
      balances: [...this.balances],
    };
    const secrets = this.wallets.map((w) => ({ id: w.id, ...Object.fromEntries(SECRET_FIELDS.map((f) => [f, w[f]])) }));
    if (!this.encrypted) {
      out.secrets = secrets;
    } else {
      out.lock = { salt: this.lock.salt, check: this.lock.check };
      // Until the password is given again, the sealed phrases read back stay as they were.
      out.sealed = this.sealed ?? seal(this.lock.seal, secrets);
    }
    return out;
  }

  restore(d) {
    read.object(d);
    this.wallets = read.list(d.wallets).map((w) => {
      read.object(w);
      read.text(w.id);
      return { ...w, masterMnemonic: '', l1Mnemonic: '', sidechains: [] };
    });
    this.activeWalletId = read.text(d.activeWalletId);
    this.nodeMode = { ...this.nodeMode, ...read.object(d.nodeMode) };
    this.balances = new Map(read.list(d.balances).map(([id, b]) => [read.text(id), read.object(b)]));
    if (d.lock !== undefined) {
      this.lock = { salt: read.text(d.lock.salt), check: read.text(d.lock.check) };
      const s = read.object(d.sealed);
      this.sealed = { iv: read.text(s.iv), tag: read.text(s.tag), data: read.text(s.data) };
      this.unlocked = false;
    } else {
      const secrets = new Map(read.list(d.secrets).map((s) => [read.text(s.id), s]));
      for (const w of this.wallets) {
        const s = secrets.get(w.id);
        if (s) for (const f of SECRET_FIELDS) w[f] = s[f];
      }
    }
  }

  snapshot() {
    return { wallets: this.wallets.map((w) => ({ id: w.id, name: w.name })), activeWalletId: this.activeWalletId,
      encrypted: this.encrypted, unlocked: this.unlocked, balances: Object.fromEntries(this.balances) };
  }

  // POST /state/wallets/<action>:
  //   create {name, watchOnly, multisig}; encrypt {password} (locks the store); lock; withhold {on};
  //   balance {walletId, confirmed, unconfirmed, immature}; clear (no wallet); backups {backups}.
  control(action, body) {
    switch (action) {
      case 'create': {
        // A multisig wallet: 2 of 3 with one key held here.
        const multisig = body.multisig ? { m: 2, n: 3, scriptType: 'p2wsh', cosigners: [] } : undefined;
        return { id: this.add({ name: body.name, walletType: body.walletType ?? 1, mnemonic: newPhrase(), watchOnly: !!body.watchOnly, multisig }) };
      }
      case 'withhold': this.withheld = body.on ?? true; this.changed(); break;
      case 'encrypt': this.setPassword(String(body.password ?? '')); this.unlocked = !this.encrypted; this.changed(); break;
      case 'lock': this.unlocked = !this.encrypted; this.changed(); break;
      case 'balance': this.balances.set(body.walletId ?? this.activeWalletId, { confirmed: 0, unconfirmed: 0, immature: 0, ...body }); this.changed(); break;
      case 'clear': this.wallets = []; this.activeWalletId = ''; this.balances.clear(); this.changed(); break;
      case 'node-mode': this.nodeMode = { ...this.nodeMode, ...body }; this.changed(); return this.nodeMode;
      case 'backups': this.backups = (body.backups ?? []).map((b) => Wallets.backupFrom(b)); return { backups: this.backups.length };
      default: throw new Error(`wallets has no action "${action}"`);
    }
    return this.snapshot();
  }
}
