// bmm.v1.BMMService over the simulated bidder.
import { Code, ConnectError } from '@connectrpc/connect';
import { BMMService } from '../../gen/bmm/v1/bmm_pb.js';
import { BINARY_TYPES } from '../state/binaries.js';
import { watch } from './watch.js';

export function bmmService(state) {
  const b = state.bmm;
  const sidechain = (req) => {
    if (req.sidechain !== BINARY_TYPES.ridovuvi) throw new ConnectError(`no bidder for sidechain ${req.sidechain}`, Code.NotFound);
  };
  return [BMMService, {
    watch(req, call) {
      sidechain(req);
      return watch(call, { topics: ['bmm'], frame: () => b.frame(), heartbeat: () => b.frame() });
    },
    start(req) {
      sidechain(req);
      if (req.maxBidSats <= 0n) throw new ConnectError('maxBidSats must be above 0', Code.InvalidArgument);
      Object.assign(b, { running: true, maxBidSats: req.maxBidSats, walletId: req.walletId || b.walletId });
      state.changed('bmm');
      return {};
    },
    stop(req) {
      sidechain(req);
      b.running = false;
      state.changed('bmm');
      return {};
    },
    createBid(req) {
      sidechain(req);
      if (req.bidSats <= 0n) throw new ConnectError('bidSats must be above 0', Code.InvalidArgument);
      const bid = b.bid(req.bidSats, req.walletId);
      return { criticalHash: bid.criticalHash, bmmTxid: bid.txid, feesSats: 200n, blockJson: '{}', prevMainHash: bid.prevMainHash, bidSats: bid.bidSats };
    },
    clearHistory(req) {
      sidechain(req);
      b.history = [];
      state.changed('bmm');
      return {};
    },
    getRoundBids(req) {
      sidechain(req);
      const round = [b.current, ...b.history].find((r) => r?.prevMainHash === req.prevMainHash);
      return { round };
    },
  }];
}
