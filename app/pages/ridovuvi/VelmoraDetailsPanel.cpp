/*
 * Turns one registry entry into a side panel: the entry becomes label and value pairs, the pairs
 * become stacked widgets, and those become the body handed to the base panel. That body is built
 * while the base class is being constructed, before hash_ exists, so both helpers work from the
 * entry alone and touch no member.
 */
#include "app/pages/ridovuvi/VelmoraDetailsPanel.h"

#include "app/pages/assetparts/EntryDetailsBody.h"
#include "ui/widgets/core/VeskStackedDetail.h"

namespace {

QWidget *detailsBody(const VelmoraEntry &entry) {
    QList<QWidget *> lines;
    for (const auto &[label, value] : VelmoraDetailsPanel::detailLines(entry))
        lines << new VeskStackedDetail(label, value);
    // An entry without a known name is still titled, with the placeholder; detailLines leaves out
    // its Name line instead.
    return entryDetailsBody(entry.plaintextName.value_or(QStringLiteral("<unknown>")),
                            QStringLiteral("velmoraDetailsName"), lines);
}

} // namespace

VelmoraDetailsPanel::VelmoraDetailsPanel(const VelmoraEntry &entry, std::function<void()> onClose, QWidget *parent)
    : VeskSidePanel(QStringLiteral("Velmora Details"), detailsBody(entry), std::move(onClose), {}, parent),
      hash_(entry.hash) {
    setObjectName(QStringLiteral("velmora_details_") + entry.hash);
}

QList<std::pair<QString, QString>> VelmoraDetailsPanel::detailLines(const VelmoraEntry &entry) {
    QList<std::pair<QString, QString>> lines;
    lines.append({QStringLiteral("Hash"), entry.hash});
    lines.append({QStringLiteral("Sequence ID"), QString::number(entry.sequenceId)});
    // Tests only whether the optional is set, so a value that is set but empty still gets its
    // line.
    const auto add = [&lines](const char *label, const std::optional<QString> &value) {
        if (value) lines.append({QString::fromLatin1(label), *value});
    };
    const VelmoraDetails &d = entry.details;
    add("Name", entry.plaintextName);
    add("Commitment", d.commitment);
    add("Socket Address (IPv4)", d.socketAddrV4);
    add("Socket Address (IPv6)", d.socketAddrV6);
    add("Encryption Public Key", d.encryptionPubkey);
    add("Signing Public Key", d.signingPubkey);
    return lines;
}
