// A few assets, a pool and auctions in every state, for a person trying the
// asset pages through scripts/run (--sample-assets). Tests start empty.
//
// Gold and Silver publish keys of the node's own wallet, so messaging to
// either can be tried both ways (EncryptMsg, then DecryptMsg); Copper
// publishes no key.
import { assetId } from './state/velmora.js';

export function seedSampleAssets(state) {
  const n = state.node;
  const grant = (name, amount, details) => state.velmora.control('grant', { name, amount, details });
  grant('Gold', 5000, {
    commitment: 'a3f1c2d4e5b60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90',
    encryption_pubkey: n.newEncryptionKey(),
    signing_pubkey: n.newVerifyingKey(),
    socket_addr_v4: '203.0.113.7:4000',
  });
  grant('Silver', 1200, { encryption_pubkey: n.newEncryptionKey(), signing_pubkey: n.newVerifyingKey() });
  grant('Copper', 0, { socket_addr_v6: '[2001:db8::7]:4000' });
  const gold = assetId('Gold');
  const silver = assetId('Silver');
  state.amm.control('pool', { asset0: 'btc', asset1: gold, reserve0: 5000000, reserve1: 2500 });
  state.amm.control('pool', { asset0: gold, asset1: silver, reserve0: 400, reserve1: 1000 });
  const add = (body) => state.auctions.control('add', { quoteAsset: 'btc', ...body });
  const height = BigInt(n.height);
  add({ baseAsset: gold, baseAmount: 250, initialPrice: 150000, finalPrice: 90000, startBlock: String(height), duration: 5000 });
  add({ baseAsset: silver, baseAmount: 150000000, initialPrice: 2000000, finalPrice: 1000000, startBlock: String(height + 300n), duration: 300 });
  add({ baseAsset: gold, baseAmount: 800, initialPrice: 5000, finalPrice: 1000, startBlock: 0, duration: 0 });
}
