#pragma once

#include "ui/widgets/core/VeskScaffold.h"

#include <memory>
#include <optional>

class CraveldState;
class VeskTextView;
class QWidget;

// What the window shows while a guard waits for the daemon to answer:
// "Waiting for the daemon…" with a spinner and the guard's last error text
// under it; or, while something keeps the daemon from running (its port held,
// its starts failing, its executable missing), that cause and what happens
// next, without the spinner.
class WaitingForDaemonPage : public VeskScaffold {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Waiting for the daemon…");

    explicit WaitingForDaemonPage(QWidget *parent = nullptr);
    ~WaitingForDaemonPage() override;

    // The guard's words, shown while no cause is known.
    void setError(const QString &error);
    // The words shown under the title.
    QString error() const;

    struct Parts {
        QWidget *body;
        QWidget *spinner;
        VeskTextView *error;
    };

private:
    WaitingForDaemonPage(Parts parts, QWidget *parent);
    void refresh();
    // What keeps the daemon from running and what happens next, if known.
    std::optional<QString> trouble() const;

    QWidget *spinner_;
    VeskTextView *error_;
    QString guardError_;
    std::shared_ptr<CraveldState> craveld_;
};
