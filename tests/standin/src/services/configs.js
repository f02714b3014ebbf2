// orchestrator.v1 BitcoinConfService, EnforcerConfService and SidechainConfService.
import { Code, ConnectError } from '@connectrpc/connect';
import { BitcoinConfService } from '../../gen/orchestrator/v1/bitcoin_conf_pb.js';
import { EnforcerConfService } from '../../gen/orchestrator/v1/enforcer_conf_pb.js';
import { SidechainConfService } from '../../gen/orchestrator/v1/sidechain_conf_pb.js';
import { watch } from './watch.js';

export function configServices(state) {
  const c = state.configs;
  const plan = (network) => {
    const p = c.plan(network);
    if (!p) throw new ConnectError(`unknown network "${network}"`, Code.InvalidArgument);
    return p;
  };
  const sidechainName = (req) => {
    if (!req.sidechainName) throw new ConnectError('sidechainName is required', Code.InvalidArgument);
    return req.sidechainName;
  };
  return [
    [BitcoinConfService, {
      getBitcoinConfig: () => c.bitcoinConfig(),
      listNetworks: () => ({ networks: c.networks() }),
      watchBitcoinConfig: (req, call) => watch(call, {
        topics: ['bitcoinConf'], frame: () => ({ config: c.bitcoinConfig(), networks: c.networks() }), heartbeat: { heartbeat: true },
      }),
      setBitcoinConfigNetwork(req) {
        plan(req.network);
        return { applied: c.switchTo(req.network) };
      },
      prepareNetworkChange: (req) => plan(req.network),
      writeBitcoinConfig(req) {
        c.writeBitcoin(req.configContent);
        return {};
      },
    }],
    [EnforcerConfService, {
      getEnforcerConfig: () => c.enforcerConfig(),
      watchEnforcerConfig: (req, call) => watch(call, {
        topics: ['enforcerConf'], frame: () => ({ config: c.enforcerConfig() }), heartbeat: { heartbeat: true },
      }),
      writeEnforcerConfig(req) {
        c.writeEnforcer(req.configContent);
        return {};
      },
      syncNodeRpcFromBitcoinConf() {
        c.syncNodeRpc();
        return {};
      },
    }],
    [SidechainConfService, {
      getSidechainConfig: (req) => c.sidechainConfig(sidechainName(req)),
      watchSidechainConfig(req, call) {
        const name = sidechainName(req);
        return watch(call, { topics: ['sidechainConf'], frame: () => ({ config: c.sidechainConfig(name) }), heartbeat: { heartbeat: true } });
      },
      writeSidechainConfig(req) {
        c.writeSidechain(sidechainName(req), req.configContent);
        return {};
      },
      syncSidechainNetworkFromBitcoinConf(req) {
        c.syncSidechainNetwork(sidechainName(req));
        return {};
      },
    }],
  ];
}
