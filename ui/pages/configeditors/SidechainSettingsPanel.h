#pragma once

#include <QHash>
#include <QWidget>

class SidechainConfEditorViewModel;
class VeskSwitch;
class VeskTextField;
class VeskTextView;
template <class T>
class VeskDropdownButton;

// The sidechain editor's settings: the network (read only), headless mode,
// the log levels and the address settings the product's signet defaults hold.
// Built once per layout; refresh() writes the working values into the controls
// without reporting changes. In the Dorvane v2 look the network, switch and
// dropdown rows are single rows with a divider below.
class SidechainSettingsPanel : public QWidget {
    Q_OBJECT
public:
    SidechainSettingsPanel(SidechainConfEditorViewModel &model, bool singleRows, QWidget *parent = nullptr);

    void refresh(const SidechainConfEditorViewModel &model);

    VeskTextView *network() const { return network_; }
    VeskSwitch *headless() const { return headless_; }
    VeskDropdownButton<QString> *logLevel() const { return logLevel_; }
    VeskDropdownButton<QString> *logLevelFile() const { return logLevelFile_; }
    VeskTextField *addressField(const QString &key) const { return fields_.value(key); }

private:
    QWidget *controlRow(const QString &label, QWidget *control, bool singleRows, bool spread);

    VeskTextView *network_ = nullptr;
    VeskSwitch *headless_ = nullptr;
    VeskDropdownButton<QString> *logLevel_ = nullptr;
    VeskDropdownButton<QString> *logLevelFile_ = nullptr;
    QHash<QString, VeskTextField *> fields_;
    QWidget *content_ = nullptr;
};
