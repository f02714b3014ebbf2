/*
 * Text rules for one line of daemon output: two of them answer yes or no by looking for substrings
 * or whole words, and two return a cleaned copy. Calls share nothing but the compiled patterns,
 * which are built on first use, and the start-up cleaner ends by running the colour stripper.
 */
#include "core/providers/binaries/ProcessOutputRules.h"

#include <QRegularExpression>

bool isSpam(const QString &text) {
    auto has = [&](const char *needle) { return text.contains(QLatin1String(needle)); };
    if (has("tower_http::trace::on_response")) return true;
    if (has("tower_http") && has("registry")) return true;
    if (has("Ripemd160") && has("wardline_enforcer")) return true;
    if (has("listed") && has("wallet utxos in") && has("wardline_enforcer")) return true;
    if (has(": wallet sync complete in")) return true;
    // The height is what stands between the first "#" and the next blank: "#12000 " is kept,
    // "#12001 " is dropped. A line whose height does not parse is kept too.
    if (has("initial_sync:sync_to_tip:sync_blocks")) {
        if (has("updated current chain tip")) return true;
        const qsizetype hash = text.indexOf(QLatin1Char('#'));
        const qsizetype from = hash < 0 ? 0 : hash + 1;
        const qsizetype blank = text.indexOf(QLatin1Char(' '), from);
        if (blank < 0) return false;
        bool ok = false;
        const qint64 height = QStringView(text).mid(from, blank - from).toLongLong(&ok, 10);
        return ok && height % 1000 != 0;
    }
    return has("rpc: fetch completed in");
}

// A hyphen counts as part of a word, so "error-free" does not match while "[ERROR]" and "error:"
// do.
bool isErrorLine(const QString &text) {
    // Whole words only: "errors=0", "stderr" and "error_count" are no reports.
    static const QRegularExpression marker(
        QStringLiteral(R"((?<![\w-])(error|err|fatal|panic|panicked|critical|crit)(?![\w-]))"),
        QRegularExpression::CaseInsensitiveOption);
    return marker.match(text).hasMatch();
}

QString stripColourEscapes(const QString &text) {
    static const QRegularExpression colour(QStringLiteral("\x1B\\[[0-9;]*m"));
    if (!text.contains(QChar(0x1B))) return text;
    QString out = text;
    out.remove(colour);
    return out;
}

QString cleanStartupMessage(const QString &line) {
    static const QRegularExpression timestamp(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z\s*)"));
    QString out = line;
    out.remove(timestamp);
    return stripColourEscapes(out).trimmed();
}
