#pragma once

#include "core/config/Binary.h"
#include "orchestrator/v1/orchestrator.pb.h"

#include <QWidget>
#include <array>
#include <vector>

#include <qcoro/qcorotask.h>

class VeskButton;
class VeskCheckbox;
class VeskSettingsRow;

// The Reset section of the settings tab: pick what of the product's sidechain
// to delete (its blockchain data, logs, settings, wallet files, or everything)
// and hand it to the reset confirmation page. The choice lives only while the
// section is shown.
class SettingsReset : public QWidget {
    Q_OBJECT
public:
    enum Flag { blockchainData, logFiles, settings, walletFiles, obliterate, flagCount };

    SettingsReset(BinaryType sidechain, QString appName, QWidget *parent = nullptr);

    bool flag(Flag f) const { return flags_[f]; }
    void setFlag(Flag f, bool value);
    VeskCheckbox *checkbox(Flag f) const { return boxes_[f]; }
    VeskSettingsRow *row(Flag f) const { return rows_[f]; }
    VeskButton *resetButton() const { return reset_; }

    // The deletion kinds of the set flags, in the order the daemon works them.
    std::vector<orchestrator::v1::DeletionType> chosenKinds() const;
    // Opens the reset confirmation page for the chosen kinds and waits for it.
    QCoro::Task<void> executeReset();

private:
    void updateObliterate();
    void sync();

    const BinaryType sidechain_;
    const QString appName_;
    std::array<bool, flagCount> flags_{};
    std::array<VeskCheckbox *, flagCount> boxes_{};
    std::array<VeskSettingsRow *, flagCount> rows_{};
    VeskButton *reset_ = nullptr;
};
