// Where the real daemon keeps each executable's files: the data folder that the
// frontend computes for it too, and accepts a reset's paths in. The reset's
// simulated files and the executables' log files are laid out there.
import os from 'node:os';
import path from 'node:path';

// <DORVANE_HOME>, else <HOME>: the home the frontend builds these folders on.
function homeOf(env) {
  return env.DORVANE_HOME || env.HOME || os.homedir();
}

// <home>/.local/share: where the frontend looks for most executables' folders.
export function localShare(env = process.env) {
  return path.join(homeOf(env), '.local', 'share');
}

// A "key=value" setting of a configuration text; an empty value counts as none.
export function setting(text, key) {
  for (const raw of (text ?? '').split('\n')) {
    const line = raw.trim();
    if (line.startsWith(`${key}=`)) return line.slice(key.length + 1).trim() || undefined;
  }
  return undefined;
}

// The folder name below <home>/.local/share of each executable.
const SHARE_FOLDERS = {
  enforcer: 'wardline_enforcer', dorvaned: 'dorvane', craveld: 'craveld', pellixd: 'pellix', grpcurl: 'grpcurl',
  kalvo: 'kalvo', calbrys: 'plain_calbrys', ridovuvi: 'plain_ridovuvi', hestrin: 'hestrin_dc', zerith: 'zerith',
  traviso: 'traviso', pellix: 'kalvo-brae', jantro: 'jantro',
};
const SIDECHAINS = new Set(['kalvo', 'pellix', 'calbrys', 'ridovuvi', 'hestrin', 'zerith', 'traviso', 'jantro', 'ulvee']);

// The data folder an executable uses on the current network, following the
// daemon's configuration (the data folder of bitcoin.conf, the `datadir` of the
// enforcer's and of a sidechain's settings) and else the default folders;
// undefined for an executable the frontend knows no folder of.
export function dataFolder(name, configs, env = process.env) {
  const network = configs.network;
  const mainnets = network === 'mainnet' || network === 'yssel';
  switch (name) {
    case 'bitcoind': {
      const c = configs.bitcoinConfig();
      const dir = network === 'yssel' ? c.ysselDatadir : c.defaultDatadir;
      return mainnets ? dir : path.join(dir, network);
    }
    case 'enforcer':
      return setting(configs.enforcerText, 'datadir') ?? path.join(localShare(env), SHARE_FOLDERS.enforcer);
    case 'dorvaned':
      return path.join(localShare(env), SHARE_FOLDERS.dorvaned, network);
    case 'ulvee': {
      const dir = setting(configs.sidechainTexts.get(name), 'datadir') ?? path.join(homeOf(env), 'ulvee');
      return mainnets ? dir : path.join(dir, network);
    }
    default: {
      const folder = SHARE_FOLDERS[name];
      if (!folder) return undefined;
      const configured = SIDECHAINS.has(name) ? setting(configs.sidechainTexts.get(name), 'datadir') : undefined;
      return configured ?? path.join(localShare(env), folder);
    }
  }
}
