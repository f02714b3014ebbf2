#pragma once

#include <QString>
#include <QStringList>

// Hides the values of secret-looking settings (passwords, passphrases, seeds,
// mnemonics, tokens, private keys, RPC credentials) before a daemon's command
// line or output reaches the log or the screen. A key counts when one of its
// parts ("rpcpassword", "wallet-seed", "auth_token") names a secret.

inline constexpr const char *kRedacted = "[redacted]";

// True for a setting name that holds a secret.
bool isSecretKey(const QString &key);

// "key=value", "key: value" and "\"key\": \"value\"" with the value replaced;
// a seed, mnemonic or passphrase written without quotes hides the rest of its line.
QString redactSecrets(const QString &text);

// "--rpcpassword=x" and "--password x" forms, and secret assignments inside
// any other argument.
QStringList redactArguments(const QStringList &args);
