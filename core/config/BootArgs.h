#pragma once

#include <QString>
#include <QStringList>

// Command-line arguments are compared by key, never by prefix: "-reindex"
// and "-reindex-chainstate=1" are two different settings.
namespace BootArgs {

// The text before the first "=", or the whole argument when it holds none.
QString key(const QString &arg);
// Some entry of args has exactly this key.
bool hasKey(const QStringList &args, const QString &key);
// args without its first entry of that key.
QStringList withoutFirst(const QStringList &args, const QString &key);
// args without any entry of that key.
QStringList withoutAll(const QStringList &args, const QString &key);

} // namespace BootArgs
