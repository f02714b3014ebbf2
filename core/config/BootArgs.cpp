/*
 * Looks up and removes command-line arguments by their key; the functions hand back new lists and
 * leave the one passed in as it was.
 */
#include "core/config/BootArgs.h"

#include <algorithm>

namespace BootArgs {

QString key(const QString &arg) {
    // Only the first "=" splits, so "-a=b=c" has the key "-a".
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    return eq < 0 ? arg : arg.left(eq);
}

bool hasKey(const QStringList &args, const QString &wanted) {
    return std::any_of(args.begin(), args.end(), [&](const QString &a) { return key(a) == wanted; });
}

QStringList withoutFirst(const QStringList &args, const QString &wanted) {
    QStringList out = args;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (key(out[i]) == wanted) {
            out.removeAt(i);
            // Later entries of the same key stay.
            break;
        }
    }
    return out;
}

QStringList withoutAll(const QStringList &args, const QString &wanted) {
    QStringList out;
    for (const QString &a : args)
        if (key(a) != wanted) out.append(a);
    return out;
}

} // namespace BootArgs
