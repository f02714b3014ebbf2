#pragma once

#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QString>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

class UpdateProvider;
class VeskButton;
class VeskSettingsRow;

// The About section of the settings tab: what this build is, and the
// application's own update (check now, install a newer release) through the
// UpdateProvider, redrawn whenever the provider notifies.
class SettingsInfo : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString appName;       // "Ridovuvi"
        QString versionText;   // "v1.0.399 (cd7e568)"
        QString buildDate;     // "2026-12-01T13:29:02Z"
        QString commitId;      // 40 hexadecimal digits
        QString applicationId; // "ridovuvi"

        // This build's values (BuildInfo) under the given app name.
        static Texts ofThisBuild(const QString &appName);
    };

    explicit SettingsInfo(Texts texts, QWidget *parent = nullptr);

    VeskSettingsRow *updatesRow() const { return updates_; }
    VeskButton *checkButton() const { return check_; }
    VeskButton *installButton() const { return install_; }

    QCoro::Task<void> checkForUpdates();
    // Asks for a confirmation, then installs; a failure ends in a toast.
    QCoro::Task<void> performUpdate();

private:
    void sync();

    const std::shared_ptr<UpdateProvider> updater_;
    Texts texts_;
    VeskSettingsRow *updates_ = nullptr;
    VeskButton *check_ = nullptr;
    VeskButton *install_ = nullptr;
    VeskConnectionGuard guard_; // last member: destroyed first
};
