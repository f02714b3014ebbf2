/*
 * Turns one registry entry into a side panel of labelled, copyable lines. The static assetLines
 * decides which values appear, and panelBody makes the widgets from its result.
 */
#include "app/pages/assetexplorer/AssetDetailsPanel.h"

#include "app/pages/assetparts/EntryDetailsBody.h"
#include "ui/widgets/core/VeskStackedDetail.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

namespace {

QWidget *panelBody(const VelmoraEntry &entry) {
    QList<QWidget *> lines;
    const auto assetLines = AssetDetailsPanel::assetLines(entry);
    for (const auto &[label, value] : assetLines) lines << new VeskStackedDetail(label, value, value);
    // The full hash is there for every entry, so a single line means that no optional value was
    // set.
    if (assetLines.size() == 1) {
        auto *none = VeskText::secondary13(QStringLiteral("No additional metadata configured"));
        none->setObjectName(QStringLiteral("assetDetailsNoMetadata"));
        lines << none;
    }
    return entryDetailsBody(entry.plaintextName.value_or(QStringLiteral("-")), QStringLiteral("assetDetailsName"),
                            lines);
}

} // namespace

// panelBody runs while the base class is being constructed, before entry_ exists, so it has to
// read the parameter. The copy in entry_ lets the page compare the panel with a later entry.
AssetDetailsPanel::AssetDetailsPanel(const VelmoraEntry &entry, std::function<void()> onClose, QWidget *parent)
    : VeskSidePanel(QStringLiteral("Asset Details"), panelBody(entry), std::move(onClose), {}, parent), entry_(entry) {
    setObjectName(QStringLiteral("asset_details_") + entry.hash);
}

QList<std::pair<QString, QString>> AssetDetailsPanel::assetLines(const VelmoraEntry &entry) {
    QList<std::pair<QString, QString>> lines{{QStringLiteral("Full Hash"), entry.hash}};
    const auto add = [&lines](const char *label, const std::optional<QString> &value) {
        // Only an unset value is skipped; one that is set but empty still gets its line.
        if (value) lines.append({QString::fromLatin1(label), *value});
    };
    const VelmoraDetails &d = entry.details;
    add("Commitment", d.commitment);
    add("Encryption Pubkey", d.encryptionPubkey);
    add("Signing Pubkey", d.signingPubkey);
    add("IPv4 Address", d.socketAddrV4);
    add("IPv6 Address", d.socketAddrV6);
    return lines;
}
