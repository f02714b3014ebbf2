// The wallet store the daemon keeps: wallets with their metadata, the active
// one, a password lock, balances and backups.
import crypto from 'node:crypto';
import { Code, ConnectError } from '@connectrpc/connect';

// The well-known all-zero test phrase: the stand-in holds no real keys.
const TEST_MNEMONIC = 'abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about';

export class Wallets {
  constructor(state) {
    this.state = state;
    this.wallets = []; // WalletMetadata values
    this.activeWalletId = '';
    this.password = ''; // empty: the store is not encrypted
    this.unlocked = true;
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
    return this.password !== '';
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

  unlock(password) {
    if (!this.encrypted) return;
    // A wrong password is refused with unauthenticated, never with the token text.
    if (password !== this.password) throw new ConnectError('wrong password', Code.Unauthenticated);
    this.unlocked = true;
    this.changed();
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

  static mnemonic(custom) {
    return custom || TEST_MNEMONIC;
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
        return { id: this.add({ name: body.name, walletType: body.walletType ?? 1, mnemonic: TEST_MNEMONIC, watchOnly: !!body.watchOnly, multisig }) };
      }
      case 'withhold': this.withheld = body.on ?? true; this.changed(); break;
      case 'encrypt': this.password = String(body.password ?? ''); this.unlocked = !this.encrypted; this.changed(); break;
      case 'lock': this.unlocked = !this.encrypted; this.changed(); break;
      case 'balance': this.balances.set(body.walletId ?? this.activeWalletId, { confirmed: 0, unconfirmed: 0, immature: 0, ...body }); this.changed(); break;
      case 'clear': this.wallets = []; this.activeWalletId = ''; this.balances.clear(); this.changed(); break;
      case 'node-mode': this.nodeMode = { ...this.nodeMode, ...body }; return this.nodeMode;
      case 'backups': this.backups = (body.backups ?? []).map((b) => Wallets.backupFrom(b)); return { backups: this.backups.length };
      default: throw new Error(`wallets has no action "${action}"`);
    }
    return this.snapshot();
  }
}
