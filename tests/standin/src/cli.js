// ridovuvi-cli: the node's command-line tool as the console runs it. Each
// command is one of the node's RPC methods; its arguments become the JSON
// parameter list (an argument that reads as JSON is taken as that value, any
// other as text) of a CallRaw through the daemon, and the tool prints the
// JSON result. "help" is answered here without the daemon.
import fs from 'node:fs';
import path from 'node:path';
import { defaultDorvaneDir, portOffset } from './args.js';

const NAME = 'ridovuvi-cli';

// The node's methods, as its RPC server names them.
export const COMMANDS = [
  ['amm_burn', 'Burn AMM liquidity-provider tokens'],
  ['amm_mint', 'Add liquidity to an AMM pool'],
  ['amm_swap', 'Swap through an AMM pool'],
  ['bitcoin_balance', 'Balance of the wallet, in satoshis'],
  ['velmora_data', 'Data a Velmora publishes'],
  ['ridovuvi', 'The registered Ridovuvi'],
  ['connect_peer', 'Connect to a peer'],
  ['create_deposit', 'Deposit coins to the sidechain'],
  ['decrypt_msg', 'Decrypt a message'],
  ['dutch_auction_bid', 'Bid in a Dutch auction'],
  ['dutch_auction_collect', 'Collect the proceeds of a Dutch auction'],
  ['dutch_auction_create', 'Create a Dutch auction'],
  ['dutch_auctions', 'The Dutch auctions'],
  ['encrypt_msg', 'Encrypt a message to an encryption key'],
  ['forget_peer', 'Forget a peer'],
  ['format_deposit_address', 'Format a deposit address'],
  ['generate_mnemonic', 'A new seed phrase'],
  ['get_amm_pool_state', 'State of an AMM pool'],
  ['get_amm_price', 'Price of an AMM pool'],
  ['get_best_mainchain_block_hash', 'Hash of the best parent-chain block'],
  ['get_best_sidechain_block_hash', 'Hash of the best sidechain block'],
  ['get_block', 'A block, by its hash'],
  ['get_bmm_inclusions', 'Parent-chain blocks that include a sidechain block'],
  ['get_new_address', 'A new address'],
  ['get_new_encryption_key', 'A new message-encryption key'],
  ['get_new_verifying_key', 'A new signature-verifying key'],
  ['getblockcount', 'Current block count'],
  ['get_transaction', 'A transaction, by its id'],
  ['get_transaction_info', 'Details of a transaction, by its id'],
  ['get_wallet_addresses', "The wallet's addresses"],
  ['get_wallet_utxos', "The wallet's UTXOs"],
  ['latest_failed_withdrawal_bundle_height', 'Height of the latest failed withdrawal bundle'],
  ['list_peers', "The node's peers"],
  ['list_utxos', 'Every UTXO of the chain'],
  ['mine', 'Mine a sidechain block'],
  ['my_unconfirmed_utxos', "The wallet's unconfirmed UTXOs"],
  ['my_utxos', "The wallet's confirmed UTXOs"],
  ['openapi_schema', "The node's OpenAPI schema"],
  ['pending_withdrawal_bundle', 'The pending withdrawal bundle'],
  ['register_velmora', 'Register a reserved Velmora'],
  ['remove_from_mempool', 'Remove a transaction from the mempool'],
  ['reserve_velmora', 'Reserve a Velmora name'],
  ['set_seed_from_mnemonic', "Set the wallet's seed from a phrase"],
  ['sidechain_wealth', 'Total wealth of the sidechain, in satoshis'],
  ['sign_arbitrary_msg', 'Sign a message'],
  ['sign_arbitrary_msg_as_addr', 'Sign a message as an address'],
  ['stop', 'Stop the node'],
  ['transfer', 'Send coins'],
  ['transfer_velmora', 'Send a Velmora'],
  ['verify_signature', 'Verify a signature'],
  ['withdraw', 'Withdraw to the parent chain'],
];
const KNOWN = new Map(COMMANDS);

const USAGE = `Usage: ${NAME} [OPTIONS] <COMMAND> [PARAMS]...`;

export function helpText() {
  const rows = [...COMMANDS, ['help', 'Print this message or the help of the given subcommand(s)']];
  const width = Math.max(...rows.map(([c]) => c.length)) + 2;
  const lines = rows.map(([c, what]) => `  ${c.padEnd(width)}${what}`);
  return `${USAGE}

Commands:
${lines.join('\n')}

Options:
      --rpc-url <URL>      Base URL of the daemon [default: http://127.0.0.1:<30400 + DORVANE_PORT_OFFSET>]
      --dorvane-dir <DIR>  Folder of the daemon's .auth.cookie [default: the Dorvane data folder]
  -h, --help               Print help
`;
}

function commandHelp(command) {
  return `${KNOWN.get(command)}

Usage: ${NAME} ${command} [PARAMS]...

Arguments:
  [PARAMS]...  The method's parameters; each is read as JSON when it is JSON, else as text
`;
}

// "[code] message", as the frontend writes a daemon's refusal.
function describe(e, Code) {
  const code = (Code[e.code] ?? 'Unknown').replace(/[A-Z]/g, (c, i) => (i ? '_' : '') + c.toLowerCase());
  return `[${code}] ${e.rawMessage}`;
}

function param(text) {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

// Runs one command line; gives the exit status. out/err take whole texts.
export async function run(argv, { env = process.env, out, err }) {
  let rpcUrl;
  let dorvaneDir;
  let i = 0;
  for (; i < argv.length && argv[i].startsWith('-'); i++) {
    const arg = argv[i];
    const eq = arg.indexOf('=');
    const name = eq > 0 ? arg.slice(0, eq) : arg;
    const value = () => {
      if (eq > 0) return arg.slice(eq + 1);
      if (i + 1 >= argv.length) throw new Error(`a value is required for '${name} <VALUE>' but none was supplied`);
      return argv[++i];
    };
    try {
      if (name === '--rpc-url') rpcUrl = value();
      else if (name === '--dorvane-dir') dorvaneDir = path.resolve(value());
      else if (name === '-h' || name === '--help') {
        out(helpText());
        return 0;
      } else {
        err(`error: unexpected argument '${arg}' found\n\n${USAGE}\n\nFor more information, try '--help'.\n`);
        return 2;
      }
    } catch (e) {
      err(`error: ${e.message}\n\n${USAGE}\n\nFor more information, try '--help'.\n`);
      return 2;
    }
  }
  const [command, ...params] = argv.slice(i);
  if (command === undefined) {
    err(`error: '${NAME}' requires a subcommand but one was not provided\n\n${USAGE}\n\nFor more information, try 'help'.\n`);
    return 2;
  }
  if (command === 'help') {
    const about = params[0];
    if (about === undefined) out(helpText());
    else if (KNOWN.has(about)) out(commandHelp(about));
    else {
      err(`error: unrecognized subcommand '${about}'\n\n${USAGE}\n\nFor more information, try 'help'.\n`);
      return 2;
    }
    return 0;
  }
  if (!KNOWN.has(command)) {
    err(`error: unrecognized subcommand '${command}'\n\n${USAGE}\n\nFor more information, try 'help'.\n`);
    return 2;
  }

  let offset;
  try {
    offset = portOffset(env);
  } catch (e) {
    err(`error: ${e.message}\n`);
    return 1;
  }
  const baseUrl = rpcUrl ?? `http://127.0.0.1:${30400 + offset}`;
  const cookie = path.join(dorvaneDir ?? defaultDorvaneDir(env), '.auth.cookie');
  let token;
  try {
    token = fs.readFileSync(cookie, 'utf8').trim();
  } catch (e) {
    err(`error: cannot read the daemon's auth cookie ${cookie}: ${e.code === 'ENOENT' ? 'no such file (is the daemon running?)' : e.message}\n`);
    return 1;
  }
  // Loaded only for a call, so that help answers at once.
  const { Code, ConnectError, createClient } = await import('@connectrpc/connect');
  const { createConnectTransport } = await import('@connectrpc/connect-node');
  const { RidovuviService } = await import('../gen/ridovuvi/v1/ridovuvi_pb.js');
  const transport = createConnectTransport({
    baseUrl, httpVersion: '1.1', useBinaryFormat: true,
    interceptors: [(next) => (req) => {
      req.header.set('authorization', `Bearer ${token}`);
      return next(req);
    }],
  });
  const client = createClient(RidovuviService, transport);
  try {
    const answer = await client.callRaw({ method: command, paramsJson: params.length ? JSON.stringify(params.map(param)) : '' }, { timeoutMs: 60000 });
    // The result as the node wrote it: every digit of a large number kept.
    if (answer.resultJson !== '') out(`${answer.resultJson}\n`);
    return 0;
  } catch (e) {
    const ce = ConnectError.from(e);
    if (ce.code === Code.Unavailable && !/not running/.test(ce.rawMessage)) {
      err(`error: cannot reach the daemon at ${baseUrl}: ${ce.rawMessage}\n`);
    } else {
      err(`error: ${describe(ce, Code)}\n`);
    }
    return 1;
  }
}
