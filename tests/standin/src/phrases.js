// Seed phrases as a BIP-39 wallet takes them: words of the English list, a
// word count of 12, 15, 18, 21 or 24 and a checksum that matches. Refusals
// name the position of a bad word, never the word, so no part of a phrase
// reaches a log or an error text.
import { Code, ConnectError } from '@connectrpc/connect';
import { generateMnemonic, mnemonicToEntropy } from '@scure/bip39';
import { wordlist } from '@scure/bip39/wordlists/english';

const COUNTS = [12, 15, 18, 21, 24];
const WORDS = new Set(wordlist);

// The phrase in its plain form (single blanks, lower case), or a refusal.
export function checkPhrase(text) {
  const words = String(text).normalize('NFKD').trim().toLowerCase().split(/\s+/).filter(Boolean);
  if (!COUNTS.includes(words.length)) {
    throw new ConnectError(
      `invalid mnemonic: ${words.length} ${words.length === 1 ? 'word' : 'words'}; a BIP-39 phrase has 12, 15, 18, 21 or 24`,
      Code.InvalidArgument);
  }
  const bad = words.findIndex((w) => !WORDS.has(w));
  if (bad >= 0) {
    throw new ConnectError(`invalid mnemonic: word ${bad + 1} is not in the BIP-39 English word list`, Code.InvalidArgument);
  }
  const phrase = words.join(' ');
  try {
    mnemonicToEntropy(phrase, wordlist);
  } catch {
    throw new ConnectError('invalid mnemonic: the checksum does not match (a word is wrong or out of place)', Code.InvalidArgument);
  }
  return phrase;
}

// A new random 12-word phrase.
export function newPhrase() {
  return generateMnemonic(wordlist, 128);
}
