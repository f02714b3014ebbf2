#pragma once

#include "core/rpcs/ridovuvi/VelmoraEntry.h"
#include "ui/widgets/containers/VeskSidePanel.h"

#include <QList>
#include <utility>

// The asset explorer's side panel: the name in 24-pt text over a sunken
// group of stacked lines, each with a copy button. Keyed by the hash, so
// another asset gets a fresh panel.
class AssetDetailsPanel : public VeskSidePanel {
    Q_OBJECT
public:
    AssetDetailsPanel(const VelmoraEntry &entry, std::function<void()> onClose, QWidget *parent = nullptr);

    const VelmoraEntry &entry() const { return entry_; }

    // "Full Hash" first, then each published value that is set.
    static QList<std::pair<QString, QString>> assetLines(const VelmoraEntry &entry);

private:
    VelmoraEntry entry_;
};
