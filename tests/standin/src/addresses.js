// Addresses of the two chains, checked as their wallets decode them.
//
// The sidechain's: Base58Check over a 20-byte hash. The parent chain's:
// Bitcoin addresses of the network in use (segwit in Bech32 for version 0 and
// Bech32m for later versions, or Base58Check P2PKH and P2SH).
import crypto from 'node:crypto';
import { Code, ConnectError } from '@connectrpc/connect';
import { sha256 } from '@noble/hashes/sha256';
import { bech32, bech32m, createBase58check } from '@scure/base';

const base58check = createBase58check(sha256);

const PARENT = {
  mainnet: { hrp: 'bc', versions: [0x00, 0x05] },
  yssel: { hrp: 'bc', versions: [0x00, 0x05] },
  signet: { hrp: 'tb', versions: [0x6f, 0xc4] },
  testnet: { hrp: 'tb', versions: [0x6f, 0xc4] },
  regtest: { hrp: 'bcrt', versions: [0x6f, 0xc4] },
};

// The sidechain address made from a seed text (the same text, the same address).
export function sidechainAddress(seedText) {
  return base58check.encode(crypto.createHash('sha256').update(seedText).digest().subarray(0, 20));
}

export function isSidechainAddress(text) {
  try {
    return base58check.decode(text).length === 20;
  } catch {
    return false;
  }
}

function isSegwit(text, hrp) {
  // Bech32 is all lower or all upper case.
  const lower = text.toLowerCase();
  if (text !== lower && text !== text.toUpperCase()) return false;
  if (!lower.startsWith(`${hrp}1`)) return false;
  for (const [codec, fits] of [[bech32, (v) => v === 0], [bech32m, (v) => v >= 1 && v <= 16]]) {
    try {
      const { prefix, words } = codec.decode(lower, 90);
      if (prefix !== hrp || words.length === 0 || !fits(words[0])) continue;
      const program = codec.fromWords(words.slice(1));
      if (program.length < 2 || program.length > 40) continue;
      if (words[0] === 0 && program.length !== 20 && program.length !== 32) continue;
      return true;
    } catch {
      // Not this encoding (or a bad checksum): try the other.
    }
  }
  return false;
}

function isBase58(text, versions) {
  try {
    const payload = base58check.decode(text);
    return payload.length === 21 && versions.includes(payload[0]);
  } catch {
    return false;
  }
}

export function isParentAddress(text, network) {
  const p = PARENT[network];
  if (!p || typeof text !== 'string') return false;
  return isSegwit(text, p.hrp) || isBase58(text, p.versions);
}

function shown(text) {
  const s = String(text);
  return JSON.stringify(s.length > 100 ? `${s.slice(0, 100)}…` : s);
}

export function requireSidechainAddress(text) {
  if (!isSidechainAddress(text)) throw new ConnectError(`invalid address: ${shown(text)} is not a Ridovuvi address`, Code.InvalidArgument);
}

export function requireParentAddress(text, network) {
  if (!isParentAddress(text, network)) {
    throw new ConnectError(`invalid address: ${shown(text)} is not a ${network} Bitcoin address`, Code.InvalidArgument);
  }
}
