#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <memory>

class CraveldState;
class QStackedWidget;
class VeskTextView;

// Along the bottom of the pages that have no bottom bar (the set-up, the
// unlock and the waiting pages): what keeps the daemon from running (its
// port held by another program, its executable missing, its starts failing),
// while it does. Hidden otherwise, and on a page that shows the bottom bar
// or on the waiting page, which say the same. An alert: a screen reader hears
// its words as it shows and as they change, with the focus left where it is.
class DaemonTroubleBar : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    // pages: what the window shows above the bar.
    explicit DaemonTroubleBar(QStackedWidget *pages, QWidget *parent = nullptr);
    ~DaemonTroubleBar() override;

    // The words shown, empty while hidden.
    QString text() const;

    QAccessible::Role accessibleRole() const override { return QAccessible::AlertMessage; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QStackedWidget *pages_;
    std::shared_ptr<CraveldState> craveld_;
    VeskTextView *text_;
};
