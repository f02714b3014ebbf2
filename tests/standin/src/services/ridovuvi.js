// ridovuvi.v1.RidovuviService: the sidechain node's API as the daemon forwards it.
// Asset registry, AMM pools and Dutch auctions start empty.
import { Code, ConnectError } from '@connectrpc/connect';
import { RidovuviService } from '../../gen/ridovuvi/v1/ridovuvi_pb.js';

const hex = (text) => Buffer.from(text, 'utf8').toString('hex');

export function ridovuviService(state) {
  const n = state.node;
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
    getWalletUtxos: up(() => ({ utxosJson: '' })),
    transfer: up((req) => {
      n.spend(req.amountSats, req.feeSats);
      return txid(1, req.address, req.amountSats, req.feeSats);
    }),
    withdraw: up((req) => {
      n.spend(req.amountSats + req.mainFeeSats, req.sideFeeSats);
      return txid(2, req.address, req.amountSats, req.sideFeeSats);
    }),
    callRaw: up((req) => {
      if (req.method === 'getblockcount') return { resultJson: String(n.height) };
      if (req.method === 'get_best_sidechain_block_hash') return { resultJson: JSON.stringify(n.blockHash(n.height)) };
      if (req.method === 'get_new_address') return { resultJson: JSON.stringify(n.newAddress()) };
      return { resultJson: 'null' };
    }),
    listRidovuvi: up(() => ({ ridovuviJson: '' })),
    reserveVelmora: up((req) => {
      if (!req.name) throw new ConnectError('name is required', Code.InvalidArgument);
      return txid(1, '', 0n, 1000n);
    }),
    registerVelmora: up((req) => {
      if (!req.plaintextName) throw new ConnectError('plaintextName is required', Code.InvalidArgument);
      return txid(1, '', 0n, 1000n);
    }),
    transferVelmora: up(() => {
      throw new ConnectError('unknown asset', Code.NotFound);
    }),
    getNewEncryptionKey: up(() => {
      const key = `enc1${n.newAddress()}`;
      n.encryptionKeys.add(key);
      return { key };
    }),
    getNewVerifyingKey: up(() => ({ key: `vk1${n.newAddress()}` })),
    // Stand-in "encryption": reversible, and bound to the recipient's key.
    encryptMsg: up((req) => ({ ciphertext: hex(JSON.stringify([req.encryptionPubkey, req.msg])) })),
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
    getAmmPoolState: up(() => ({ poolStateJson: '' })),
    getAmmPrice: up(() => ({ priceJson: '' })),
    ammSwap: up(() => {
      throw new ConnectError('no such pool', Code.FailedPrecondition);
    }),
    dutchAuctions: up(() => ({ auctionsJson: '' })),
    dutchAuctionCreate: up((req) => {
      if (req.duration <= 0n) throw new ConnectError('duration must be above 0', Code.InvalidArgument);
      return txid(1, '', 0n, 1000n);
    }),
    dutchAuctionBid: up(() => {
      throw new ConnectError('unknown auction', Code.NotFound);
    }),
  }];
}
