#pragma once

// Addresses and seed phrases that a wallet takes, for tests that send or
// restore through the stand-in daemon (which refuses made-up ones, as the
// real daemon does).
namespace chain_samples {

// A parent-chain (signet and testnet) P2WPKH address; the stand-in's network is signet.
inline constexpr const char *kSignetAddress = "tb1qw508d6qejxtdg4y5r3zarvary0c5xw7kxpjzsx";
// A signet P2PKH address (Base58Check).
inline constexpr const char *kSignetLegacyAddress = "mipcBbFg9gMiCh81Kj8tqqdgoZub1ZJRfn";
// Ridovuvi addresses (Base58Check of 20 bytes) of someone else's wallet.
inline constexpr const char *kSidechainAddress = "4n7ShLPXiVLrFXd1ukLy391zc81ftaCk6";
inline constexpr const char *kOtherSidechainAddress = "43HNyYDHuCBi4DNKQfD23DkgtTeJ2Yt9m";
// BIP-39 phrases (English list, checksums that match).
inline constexpr const char *kSeedPhrase = "joke tiny police visual turkey replace electric price voice float sun glue";
inline constexpr const char *kOtherSeedPhrase =
    "robust ready rebel such eight phone island reveal force climb panel speak";

} // namespace chain_samples
