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
// a seed, mnemonic or passphrase written without quotes hides the rest of its
// line; a bare seed phrase (redactSeedPhrases) hidden wherever it stands; and
// credentials (redactCredentials).
QString redactSecrets(const QString &text);

// Hides the secret values this process holds (rememberSecretValue,
// SecretHold) wherever they appear, in any letter case, and the value after "Bearer", after "token" (unless it is a
// plain word such as "invalid") and after an "Authorization:" header's scheme.
QString redactCredentials(const QString &text);

// A secret the program read (the daemon's bearer token): from now on every
// text that passes redactSecrets has it hidden. Values shorter than 8
// characters are not taken, as hiding them would blank ordinary words.
void rememberSecretValue(const QString &value);
// Tests start without remembered values.
void forgetSecretValuesForTest();

// A secret the program holds for a while (a password on its way to the
// daemon, an rpcpassword in an open editor): while the hold lives, every text
// that passes redactSecrets has it hidden, in any letter case, so that an
// error that echoes it (a daemon's "unlock failed for password …") does not
// carry it into the log. Values shorter than 4 characters are not taken, as
// hiding them would blank ordinary words (they are still hidden where they
// are assigned to a secret key).
class SecretHold {
public:
    static constexpr qsizetype kMinLength = 4;

    SecretHold() = default;
    explicit SecretHold(const QString &value);
    ~SecretHold();
    SecretHold(SecretHold &&other) noexcept;
    SecretHold &operator=(SecretHold &&other) noexcept;
    SecretHold(const SecretHold &) = delete;
    SecretHold &operator=(const SecretHold &) = delete;

    // Holds value instead (nothing for an empty one).
    void reset(const QString &value = QString());

private:
    QString value_;
};

// Hides what a person typed (a password of any length) where it stands as a
// word of its own in a text from outside, such as a daemon's error that
// repeats it, in any letter case. Only that text is passed here, never the
// program's own words, and a word that merely contains the typed text stays:
// hiding part of a word would tell how the typed text begins.
QString hideTypedText(const QString &text, const QString &typed);

// Hides every run of 12 or more words of the BIP-39 English list, in any
// letter case, however the words are separated (blanks, quotes, commas, line
// breaks, list numbers): a seed phrase written without a key in front.
QString redactSeedPhrases(const QString &text);

// The number of words in the BIP-39 English list this program ships (2,048).
int seedWordCount();

// "--rpcpassword=x" and "--password x" forms, and secret assignments inside
// any other argument.
QStringList redactArguments(const QStringList &args);
