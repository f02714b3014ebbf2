#pragma once

#include "ui/widgets/core/VeskScaffold.h"

#include <utility>

class VeskTextView;

// What the window shows while a guard waits for the daemon to answer:
// "Waiting for the daemon…" with a spinner and the last error text under it.
class WaitingForDaemonPage : public VeskScaffold {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Waiting for the daemon…");

    explicit WaitingForDaemonPage(QWidget *parent = nullptr);

    void setError(const QString &error);
    QString error() const;

private:
    WaitingForDaemonPage(std::pair<QWidget *, VeskTextView *> parts, QWidget *parent);

    VeskTextView *error_;
};
