#pragma once

#include "core/rpcs/ridovuvi/VelmoraEntry.h"
#include "ui/widgets/containers/VeskSidePanel.h"

// "Velmora Details": one registry entry's name and every value it has, each
// as a label over its monospace value. Built for one entry: another selection
// builds a new panel (its object name carries the hash).
class VelmoraDetailsPanel : public VeskSidePanel {
    Q_OBJECT
public:
    VelmoraDetailsPanel(const VelmoraEntry &entry, std::function<void()> onClose, QWidget *parent = nullptr);

    const QString &hash() const { return hash_; }

    // The label and value lines in order: Hash and Sequence ID always, the
    // rest when the entry has them.
    static QList<std::pair<QString, QString>> detailLines(const VelmoraEntry &entry);

private:
    QString hash_;
};
