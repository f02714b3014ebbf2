// A few assets, a pool and auctions in every state, for a person trying the
// asset pages through scripts/run (--sample-assets). Tests start empty.
import { assetId } from './state/velmora.js';

export function seedSampleAssets(state) {
  const grant = (name, amount, details) => state.velmora.control('grant', { name, amount, details });
  grant('Gold', 5000, {
    commitment: 'a3f1c2d4e5b60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90',
    encryption_pubkey: '02c6047f9441ed7d6d3045406e95c07cd85c778e4b8cef3ca7abac09b95c709ee5',
    signing_pubkey: '03e60fce93b59e9ec53011aabc21c23e97b2a31369b87a5ae9c44ee89e2a6dec0a',
    socket_addr_v4: '203.0.113.7:4000',
  });
  grant('Silver', 1200, { signing_pubkey: '02f9308a019258c31049344f85f89d5229b531c845836f99b08601f113bce036f9' });
  grant('Copper', 0, { socket_addr_v6: '[2001:db8::7]:4000' });
  const gold = assetId('Gold');
  const silver = assetId('Silver');
  state.amm.control('pool', { asset0: 'btc', asset1: gold, reserve0: 5000000, reserve1: 2500 });
  state.amm.control('pool', { asset0: gold, asset1: silver, reserve0: 400, reserve1: 1000 });
  const add = (body) => state.auctions.control('add', { quoteAsset: 'btc', ...body });
  const height = BigInt(state.node.height);
  add({ baseAsset: gold, baseAmount: 250, initialPrice: 150000, finalPrice: 90000, startBlock: String(height), duration: 5000 });
  add({ baseAsset: silver, baseAmount: 150000000, initialPrice: 2000000, finalPrice: 1000000, startBlock: String(height + 300n), duration: 300 });
  add({ baseAsset: gold, baseAmount: 800, initialPrice: 5000, finalPrice: 1000, startBlock: 0, duration: 0 });
}
