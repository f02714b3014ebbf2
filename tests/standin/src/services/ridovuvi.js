// ridovuvi.v1.RidovuviService: the sidechain node's API as the daemon forwards it,
// answered by the small sidechain in ../state (node, velmora, amm, auctions).
import { Code, ConnectError } from '@connectrpc/connect';
import { RidovuviService } from '../../gen/ridovuvi/v1/ridovuvi_pb.js';
import { requireParentAddress, requireSidechainAddress } from '../addresses.js';
import { checkPhrase, newPhrase } from '../phrases.js';
import { isEncryptionKey } from '../state/node.js';

const hex = (text) => Buffer.from(text, 'utf8').toString('hex');

export function ridovuviService(state) {
  const n = state.node;
  const v = state.velmora;
  // Every call is forwarded to the node, so it fails while the node is down.
  const up = (fn) => (req, call) => {
    n.requireRunning();
    return fn(req, call);
  };
  const txid = (kind, address, value, fee) => ({ txid: n.addTx(kind, address, value, fee) });
  return [RidovuviService, {
    getBalance: up(() => ({ totalSats: n.totalSats, availableSats: n.availableSats })),
    getBlockCount: up(() => ({ count: BigInt(n.height) })),
    getBestSidechainBlockHash: up(() => ({ hash: n.blockHash(n.height) })),
    getNewAddress: up(() => ({ address: n.newAddress() })),
    getWalletUtxos: up(() => ({ utxosJson: n.utxosJson() })),
    transfer: up((req) => {
      requireSidechainAddress(req.address);
      n.spend(req.amountSats, req.feeSats);
      return txid(1, req.address, req.amountSats, req.feeSats);
    }),
    withdraw: up((req) => {
      requireParentAddress(req.address, state.configs.network);
      if (req.amountSats <= 0n) throw new ConnectError('amount must be above 0', Code.InvalidArgument);
      n.spend(req.amountSats + req.mainFeeSats, req.sideFeeSats);
      state.explorer.onWithdrawal();
      return { txid: n.addTx(2, req.address, req.amountSats, req.sideFeeSats, { mainFeeSats: BigInt(req.mainFeeSats) }) };
    }),
    callRaw: up((req) => {
      if (req.paramsJson) {
        try {
          JSON.parse(req.paramsJson);
        } catch {
          throw new ConnectError('paramsJson is not JSON', Code.InvalidArgument);
        }
      }
      switch (req.method) {
        case 'getblockcount': return { resultJson: String(n.height) };
        case 'get_best_sidechain_block_hash': return { resultJson: JSON.stringify(n.blockHash(n.height)) };
        case 'get_new_address': return { resultJson: JSON.stringify(n.newAddress()) };
        case 'ridovuvi': return { resultJson: v.registryJson() || '[]' };
        case 'dutch_auctions': return { resultJson: state.auctions.json() || '[]' };
        case 'get_wallet_utxos': return { resultJson: n.utxosJson() || '[]' };
        case 'sidechain_wealth': return { resultJson: String(n.totalSats) };
        case 'list_peers': return { resultJson: JSON.stringify(n.peers) };
        case 'connect_peer': {
          const [address] = req.paramsJson ? JSON.parse(req.paramsJson) : [];
          if (typeof address !== 'string' || !address) throw new ConnectError('connect_peer needs an address', Code.InvalidArgument);
          if (!Array.isArray(n.peers)) n.peers = [];
          n.peers.push({ address, status: 'connecting' });
          state.touched();
          return { resultJson: 'null' };
        }
        case 'generate_mnemonic': return { resultJson: JSON.stringify(newPhrase()) };
        case 'set_seed_from_mnemonic': {
          const [phrase] = req.paramsJson ? JSON.parse(req.paramsJson) : [];
          if (typeof phrase !== 'string') throw new ConnectError('set_seed_from_mnemonic needs a phrase', Code.InvalidArgument);
          checkPhrase(phrase);
          return { resultJson: 'null' };
        }
        case 'bitcoin_balance': return { resultJson: `{"total_sats":${n.totalSats},"available_sats":${n.availableSats}}` };
        case 'get_new_encryption_key': return { resultJson: JSON.stringify(n.newEncryptionKey()) };
        case 'get_new_verifying_key': return { resultJson: JSON.stringify(n.newVerifyingKey()) };
        case 'get_wallet_addresses': return { resultJson: JSON.stringify([...n.ownAddresses]) };
        case 'stop':
          state.binaries.stop('ridovuvi');
          return { resultJson: 'null' };
        default: return { resultJson: 'null' };
      }
    }),
    listRidovuvi: up(() => ({ ridovuviJson: v.registryJson() })),
    reserveVelmora: up((req) => ({ txid: v.reserve(req.name) })),
    registerVelmora: up((req) => ({ txid: v.register(req.plaintextName, req.initialSupply, req.dataJson) })),
    transferVelmora: up((req) => {
      requireSidechainAddress(req.dest);
      return { txid: v.transfer(req.assetId, req.dest, req.amount, req.feeSats) };
    }),
    getNewEncryptionKey: up(() => ({ key: n.newEncryptionKey() })),
    getNewVerifyingKey: up(() => ({ key: n.newVerifyingKey() })),
    // Stand-in "encryption": deterministic, reversible, and bound to the recipient's key.
    encryptMsg: up((req) => {
      if (!req.encryptionPubkey) throw new ConnectError('encryption key is required', Code.InvalidArgument);
      // The node refuses a key that is not Bech32m.
      if (!isEncryptionKey(req.encryptionPubkey)) throw new ConnectError('invalid encryption pubkey', Code.InvalidArgument);
      return { ciphertext: hex(JSON.stringify([req.encryptionPubkey, req.msg])) };
    }),
    // Answers the message bytes in hex, as the node does.
    decryptMsg: up((req) => {
      let parsed;
      try {
        parsed = JSON.parse(Buffer.from(req.ciphertext, 'hex').toString('utf8'));
      } catch {
        throw new ConnectError('cannot decrypt the message', Code.InvalidArgument);
      }
      if (!Array.isArray(parsed) || parsed[0] !== req.encryptionPubkey || !n.encryptionKeys.has(req.encryptionPubkey)) {
        throw new ConnectError('cannot decrypt the message', Code.InvalidArgument);
      }
      return { plaintext: hex(String(parsed[1])) };
    }),
    getAmmPoolState: up((req) => ({ poolStateJson: state.amm.stateJson(req.asset0, req.asset1) })),
    getAmmPrice: up((req) => ({ priceJson: state.amm.priceJson(req.base, req.quote) })),
    ammSwap: up((req) => ({ amountReceive: state.amm.swap(req.assetSpend, req.assetReceive, req.amountSpend) })),
    dutchAuctions: up(() => ({ auctionsJson: state.auctions.json() })),
    dutchAuctionCreate: up((req) => ({ txid: state.auctions.create(req) })),
    dutchAuctionBid: up((req) => ({ baseAmount: state.auctions.bid(req.dutchAuctionId, req.bidSize) })),
  }];
}
