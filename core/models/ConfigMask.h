#pragma once

#include <QString>
#include <QStringList>

// Hides the values of secret settings (isSecretKey: passwords, rpcauth,
// seeds, mnemonics…) where a configuration editor shows them: its text, its
// diff, its option fields and its command-line preview. Only the value is
// hidden; the key stays, so the user sees that a secret is set and where.
namespace ConfigMask {

inline constexpr const char *kMask = "****";

// One "key=value" line (also commented out with "#" or ";", and "--key=value")
// with the value of a secret key replaced by the mask; any other line as it is.
QString maskLine(const QString &line);
// maskLine on every line of a text.
QString maskText(const QString &text);
// Whether maskText changes the text.
bool hasSecretValue(const QString &text);
// Command-line arguments with secret values masked.
QStringList maskCliArgs(const QStringList &args);

} // namespace ConfigMask
