// walletmanager.v1.WalletManagerService over the wallet store.
import { Code, ConnectError } from '@connectrpc/connect';
import { WalletManagerService } from '../../gen/walletmanager/v1/walletmanager_pb.js';
import { Wallets } from '../state/wallets.js';
import { paced, watch } from './watch.js';

export function walletManagerService(state, rt) {
  const w = state.wallets;
  return [WalletManagerService, {
    getWalletStatus: () => w.status(),
    listWallets: () => ({ wallets: w.visibleWallets(), activeWalletId: w.activeWalletId }),
    getNodeMode: () => ({ ...w.nodeMode }),
    generateWallet(req) {
      w.requireUnlocked();
      const mnemonic = Wallets.mnemonic(req.customMnemonic);
      const walletId = w.add({ name: req.name, walletType: 1, mnemonic });
      return { walletId, mnemonic };
    },
    unlockWallet(req) {
      w.unlock(req.password);
      return {};
    },
    updateWalletMetadata(req) {
      const wallet = w.find(req.walletId);
      if (req.name) wallet.name = req.name;
      if (req.gradientJson) wallet.gradientJson = req.gradientJson;
      w.changed();
      return {};
    },
    createElectrumWallet(req) {
      w.requireUnlocked();
      return { walletId: w.add({ name: req.name, walletType: 3, mnemonic: Wallets.mnemonic(req.customMnemonic), gradientJson: req.gradientJson }) };
    },
    getBalance(req) {
      const id = req.walletId || w.activeWalletId;
      w.find(id);
      const b = w.balances.get(id);
      return { confirmedSats: b.confirmed, unconfirmedSats: b.unconfirmed, immatureSats: b.immature };
    },
    rescanWallet() {
      if (!w.wallets.length) throw new ConnectError('no wallet', Code.FailedPrecondition);
      return {};
    },
    listWalletBackups: () => ({ backups: w.listedBackups() }),
    restoreWalletBackupStream(req, call) {
      const backup = w.backups.find((b) => b.backupId === req.backupId);
      if (!backup) throw new ConnectError(`unknown backup "${req.backupId}"`, Code.NotFound);
      if (!backup.valid) throw new ConnectError(backup.errorMessage, Code.FailedPrecondition);
      // An encrypted backup wants its password; the text is never repeated.
      if (backup.encrypted && req.password !== (backup.password ?? '')) throw new ConnectError('wrong password', Code.Unauthenticated);
      const plan = backup.restore ?? {};
      const steps = [{ stepId: 'stop', name: 'Stop wallets' }, { stepId: 'copy', name: 'Copy wallet files' }, { stepId: 'start', name: 'Start wallets' }];
      const frames = [{ steps }];
      if (plan.unknownStep) frames.push({ status: { stepId: 'mystery', state: 2, error: 'step mystery is not in the plan' } });
      for (const s of steps) {
        frames.push({ status: { stepId: s.stepId, state: 1 } });
        if (s.stepId === plan.failStep) {
          frames.push({ status: { stepId: s.stepId, state: 3, error: plan.failError ?? '' } });
          return paced(call, frames);
        }
        frames.push({ status: { stepId: s.stepId, state: 2 } });
      }
      if (plan.noComplete) return paced(call, frames);
      frames.push(() => rt.whole(() => {
        for (const summary of backup.wallets ?? []) {
          if (!w.wallets.some((x) => x.id === summary.id)) {
            w.add({ id: summary.id, name: summary.name, walletType: 1, mnemonic: Wallets.mnemonic('') });
          }
        }
        if (backup.activeWalletId) w.activeWalletId = backup.activeWalletId;
        w.changed();
        return { status: { complete: true, state: 2 } };
      }));
      return paced(call, frames);
    },
    watchWalletData: (req, call) => watch(call, { topics: ['wallets'], frame: () => w.frame(), heartbeat: { heartbeat: true } }),
  }];
}
