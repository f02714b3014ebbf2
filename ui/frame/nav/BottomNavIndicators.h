#pragma once

#include "ui/widgets/core/VeskConnectionGuard.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QMetaObject>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;
class SyncProvider;
class UpdateProvider;
class VeskTextView;

// "|" between the bar's items, in the look's divider colour; 4 px on each
// side when the bars are compact (window under 1200 px), else 8.
class DividerDot : public VeskWidget {
    Q_OBJECT
public:
    explicit DividerDot(QWidget *parent = nullptr);
    int sidePadding() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont dotFont() const;
};

// The green "Update available" pill after a divider while the update check
// found a newer version; a click asks whether to update now.
class UpdateIndicator : public QWidget {
    Q_OBJECT
public:
    static inline const QString kDialogTitle = QStringLiteral("Update Available");

    explicit UpdateIndicator(QWidget *parent = nullptr);
    QWidget *pill() const { return pill_; }
    // The confirmation: "Update" runs the update, "Hide Alert" hides the pill.
    QCoro::Task<void> openDialog();

private:
    void refresh();

    std::shared_ptr<UpdateProvider> provider_;
    QWidget *pill_ = nullptr;
    VeskConnectionGuard guard_; // last member: destroyed first
};

// The wallet scan's status line from the sync provider: a spinner and the
// text cut at 280 px, the whole text in the tooltip. Nothing when empty.
class ElectrumScanStatus : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxTextWidth = 280;
    explicit ElectrumScanStatus(QWidget *parent = nullptr);
    VeskTextView *text() const { return text_; }

private:
    void refresh();

    std::shared_ptr<SyncProvider> sync_;
    VeskTextView *text_ = nullptr;
    VeskConnectionGuard guard_; // last member: destroyed first
};

// The slot of the mining status on the Yssel network. This product has no
// stratum provider, so it stays empty.
class MiningStatus : public QWidget {
    Q_OBJECT
public:
    explicit MiningStatus(std::function<void()> onTap, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(0, 0); }

private:
    std::function<void()> onTap_;
};
