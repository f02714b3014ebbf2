#include "core/utils/SecretRedaction.h"

#include <QRegularExpression>

namespace {
// Any key containing one of these is secret.
const char *const kSecretWords[] = {"password", "passphrase", "passwd", "mnemonic", "secret", "privkey",
                                    "privatekey", "private_key", "private-key", "xprv", "rpcauth", "apikey"};
// Keys whose parts (split at "-", "_", ".") include one of these are secret;
// matched as whole parts so that "seednode" or "passthrough" stay visible.
const char *const kSecretParts[] = {"pass", "pwd", "seed", "token", "cookie", "phrase", "words"};
// Values of these run to the end of the line when written without quotes.
const char *const kPhraseParts[] = {"seed", "mnemonic", "phrase", "passphrase", "words"};

bool containsPart(const QString &lowerKey, const char *const *parts, size_t count) {
    static const QRegularExpression separators(QStringLiteral("[-_.]"));
    const QStringList split = lowerKey.split(separators, Qt::SkipEmptyParts);
    for (size_t i = 0; i < count; ++i) {
        const QLatin1String part(parts[i]);
        for (const QString &s : split)
            if (s == part) return true;
    }
    return false;
}

bool isPhraseKey(const QString &key) {
    const QString lower = key.toLower();
    return lower.contains(QLatin1String("mnemonic")) || lower.contains(QLatin1String("passphrase")) ||
           containsPart(lower, kPhraseParts, std::size(kPhraseParts));
}
} // namespace

bool isSecretKey(const QString &key) {
    const QString lower = key.toLower();
    for (const char *word : kSecretWords)
        if (lower.contains(QLatin1String(word))) return true;
    return containsPart(lower, kSecretParts, std::size(kSecretParts));
}

QString redactSecrets(const QString &text) {
    // key, optionally quoted; "=" or ":"; a quoted or bare value.
    static const QRegularExpression assignment(
        QStringLiteral(R"(["']?([A-Za-z0-9_.-]+)["']?(\s*[=:]\s*)("(?:[^"\\\n]|\\.)*"|'[^'\n]*'|[^\s,;&"'})\]]+))"));
    QString out;
    qsizetype copied = 0;
    qsizetype from = 0;
    bool changed = false;
    while (from < text.size()) {
        const QRegularExpressionMatch m = assignment.match(text, from);
        if (!m.hasMatch()) break;
        const QString key = m.captured(1);
        if (!isSecretKey(key)) {
            // The value may itself hold an assignment ("user:rpcauth=…").
            from = m.capturedStart(3);
            continue;
        }
        const QString value = m.captured(3);
        const qsizetype valueStart = m.capturedStart(3);
        qsizetype valueEnd = m.capturedEnd(3);
        QString replacement = QString::fromLatin1(kRedacted);
        if (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) {
            replacement = value.front() + replacement + value.front();
        } else if (isPhraseKey(key)) {
            const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), valueStart);
            valueEnd = lineEnd < 0 ? text.size() : lineEnd;
        }
        out += QStringView(text).mid(copied, valueStart - copied);
        out += replacement;
        copied = valueEnd;
        from = valueEnd;
        changed = true;
    }
    if (!changed) return text;
    out += QStringView(text).mid(copied);
    return out;
}

QStringList redactArguments(const QStringList &args) {
    static const QRegularExpression flag(QStringLiteral("^(-{1,2})([A-Za-z0-9_.-]+)(=.*)?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    out.reserve(args.size());
    bool hideNext = false;
    for (const QString &arg : args) {
        if (hideNext) {
            hideNext = false;
            if (!arg.startsWith(QLatin1Char('-'))) {
                out.append(QString::fromLatin1(kRedacted));
                continue;
            }
        }
        const QRegularExpressionMatch m = flag.match(arg);
        if (m.hasMatch() && isSecretKey(m.captured(2))) {
            if (m.capturedLength(3) > 0) {
                out.append(m.captured(1) + m.captured(2) + QLatin1Char('=') + QString::fromLatin1(kRedacted));
            } else {
                out.append(arg);
                hideNext = true;
            }
            continue;
        }
        out.append(redactSecrets(arg));
    }
    return out;
}
