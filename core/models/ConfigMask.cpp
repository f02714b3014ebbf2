/*
 * Finds where the value of a secret setting starts and replaces everything from there to the
 * line's end with the mask. Masking and the yes/no test both go through findSecretValue, so they
 * judge a line alike.
 */
#include "core/models/ConfigMask.h"

#include "core/utils/SecretRedaction.h"

namespace {

struct SecretValue {
    qsizetype from = -1; // where the value starts; -1 when the line holds no secret value
};

// In "#rpcpassword=abc" the marker is skipped, the key is the 11 characters from index 1 and "="
// is at 12, so `from` is 13 if isSecretKey accepts the key. Markers go first because isSecretKey
// is asked about the bare name.
SecretValue findSecretValue(QStringView line) {
    qsizetype i = 0;
    const qsizetype size = line.size();
    auto skipBlanks = [&] {
        while (i < size && line[i].isSpace()) ++i;
    };
    skipBlanks();
    while (i < size && (line[i] == u'#' || line[i] == u';' || line[i] == u'-')) ++i;
    skipBlanks();
    const qsizetype eq = line.indexOf(u'=', i);
    if (eq < 0) return {};
    const QStringView key = line.mid(i, eq - i).trimmed();
    if (key.isEmpty() || !isSecretKey(key.toString())) return {};
    qsizetype value = eq + 1;
    while (value < size && line[value].isSpace()) ++value;
    if (value >= size) return {}; // an empty value hides nothing
    return {value};
}

} // namespace

QString ConfigMask::maskLine(const QString &line) {
    const SecretValue v = findSecretValue(line);
    if (v.from < 0) return line;
    // The mask has a fixed length, so it does not tell how long the value was.
    return line.left(v.from) + QLatin1String(kMask);
}

QString ConfigMask::maskText(const QString &text) {
    if (!hasSecretValue(text)) return text;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) line = maskLine(line);
    return lines.join(QLatin1Char('\n'));
}

bool ConfigMask::hasSecretValue(const QString &text) {
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        if (findSecretValue(line).from >= 0) return true;
    return false;
}

QStringList ConfigMask::maskCliArgs(const QStringList &args) {
    QStringList out;
    out.reserve(args.size());
    for (const QString &a : args) out.append(maskLine(a));
    return out;
}
