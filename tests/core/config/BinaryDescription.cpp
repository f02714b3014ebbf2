/*
 * Turns a descriptor into fixed-format text, so that two descriptors can be compared as strings
 * and a mismatch shows on the line of the field that differs. describeBinary writes the lines,
 * handing folder tables to describeTable and download recipes to describeRecipe, which uses
 * describeTable in turn. The skipEmpty flag is passed down unchanged and takes effect only in
 * describeOsMap, so both sides of a comparison need the same flag.
 */
#include "tests/core/config/BinaryDescription.h"

#include "core/config/Sidechain.h"

#include <QStringList>

namespace {
QString describeOsMap(const OsMap &m, bool skipEmpty) {
    QStringList parts;
    for (auto it = m.constBegin(); it != m.constEnd(); ++it) {
        // With the flag set, an empty text and a missing entry read the same; a map with nothing
        // else in it becomes {}.
        if (skipEmpty && it->isEmpty()) continue;
        parts.append(osName(it.key()) + QStringLiteral("=\"") + *it + QLatin1Char('"'));
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString describeRecipe(const DownloadConfig &d, bool skipEmpty) {
    QString out =
        QStringLiteral("binary=\"") + d.binary + QStringLiteral("\" files=") + describeTable(d.files, skipEmpty);
    if (d.extractSubfolder) out += QStringLiteral(" extractSubfolder=") + describeTable(*d.extractSubfolder, skipEmpty);
    // Variants add only their number to the text; what each one holds is not written.
    if (!d.variants.isEmpty()) out += QStringLiteral(" variants=") + QString::number(d.variants.size());
    return out;
}
} // namespace

QString describeTable(const NetworkTable &table, bool skipEmpty) {
    // A table with one value everywhere reads as "all:"; otherwise network by network.
    QStringList values;
    for (const OsMap &m : table) values.append(describeOsMap(m, skipEmpty));
    values.removeDuplicates();
    // The size test keeps partial tables apart from full ones: a table with only mainnet also has
    // one distinct value, but prints as [mainnet:{...}]. An empty table has no value at all and
    // prints as [].
    if (table.size() == NetworkExtensions::allNetworks().size() && values.size() == 1)
        return QStringLiteral("all:") + values.first();
    QStringList parts;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        parts.append(bitcoinNetworkName(it.key()).remove(QStringLiteral("BITCOIN_NETWORK_")).toLower() +
                     QLatin1Char(':') + describeOsMap(*it, skipEmpty));
    return QLatin1Char('[') + parts.join(QStringLiteral(" ")) + QLatin1Char(']');
}

QString describeBinary(const Binary &b, bool skipEmpty) {
    QStringList lines;
    lines.append(b.className() + QStringLiteral(" (") + binaryTypeName(b.type()) + QLatin1Char(')'));
    // The two-argument form of arg() fills both places in one pass, so a %2 inside the name stays
    // plain text.
    lines.append(QStringLiteral("  name=\"%1\" version=\"%2\"").arg(b.name(), b.version()));
    lines.append(QStringLiteral("  description=\"%1\"").arg(b.description()));
    lines.append(QStringLiteral("  repoUrl=\"%1\"").arg(b.repoUrl()));
    lines.append(QStringLiteral("  port=%1 chainLayer=%2").arg(b.port()).arg(b.chainLayer()));
    // Descriptors that are not sidechains leave this line out. The colour is padded to eight hex
    // digits, so 0xff reads as 0x000000ff.
    if (auto *s = dynamic_cast<const Sidechain *>(&b)) {
        lines.append(QStringLiteral("  slot=%1 color=0x%2 registryKey=\"%3\"")
                         .arg(s->slot())
                         .arg(s->color(), 8, 16, QLatin1Char('0'))
                         .arg(s->registryKey()));
    }
    lines.append(QStringLiteral("  directories=") + describeTable(b.directories().binary, skipEmpty));
    lines.append(QStringLiteral("  download: ") + describeRecipe(b.metadata().download(), skipEmpty));
    if (const DownloadConfig *alt = b.metadata().alternativeDownload())
        lines.append(QStringLiteral("  alternativeDownload: ") + describeRecipe(*alt, skipEmpty));
    const MetadataConfig &m = b.metadata();
    // Unset optionals print as a dash. Qt::ISODate writes whole seconds, so times less than a
    // second apart can read the same.
    lines.append(QStringLiteral("  inAppFolder=%1 binaryPath=%2 remote=%3 downloaded=%4")
                     .arg(m.inAppFolder ? "true" : "false")
                     .arg(m.binaryPath ? *m.binaryPath : QStringLiteral("-"))
                     .arg(m.remoteTimestamp ? m.remoteTimestamp->toString(Qt::ISODate) : QStringLiteral("-"))
                     .arg(m.downloadedTimestamp ? m.downloadedTimestamp->toString(Qt::ISODate) : QStringLiteral("-")));
    lines.append(QStringLiteral("  extraBootArgs=[%1] hash=%2")
                     .arg(b.extraBootArgs().join(QStringLiteral(", ")))
                     .arg(b.downloadInfo().hash.value_or(QStringLiteral("-"))));
    QStringList patterns;
    for (const QRegularExpression &re : b.startupLogPatterns()) patterns.append(re.pattern());
    if (!patterns.isEmpty())
        lines.append(QStringLiteral("  startupLogPatterns: ") + patterns.join(QStringLiteral(" | ")));
    return lines.join(QLatin1Char('\n'));
}
