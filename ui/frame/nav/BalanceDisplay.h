#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class DividerDot;
class QStackedLayout;
class VeskSkeletonizer;
class VeskTappable;
class VeskTextView;
class BalanceDisplayViewModel;

// The balance at the left end of the bottom bar: confirmed (with its dollar
// value, moved into the tooltip when the bars are compact), unconfirmed when
// asked for or not zero, maturing when not zero; "-" with the error in the
// tooltip when the balance cannot be read. A click anywhere toggles the
// unconfirmed item. Built once; set() writes new values in place.
class BalanceDisplay : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override;

    struct Values {
        double balance = 0;
        double pendingBalance = 0;
        double maturingBalance = 0;
        bool balanceSyncing = false;
        bool showUnconfirmed = false;
        std::optional<double> usdBalance;
        std::optional<QString> readError;
    };

    explicit BalanceDisplay(std::function<void()> onTap, QWidget *parent = nullptr);
    void set(const Values &values);
    const Values &values() const { return values_; }

    QWidget *confirmedItem() const { return confirmed_; }
    QWidget *unconfirmedItem() const { return unconfirmed_; }
    QWidget *maturingItem() const { return maturing_; }
    QString confirmedText() const;
    QString unconfirmedText() const;
    QString maturingText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyActivated() override;
    void themeChanged() override;

private:
    void apply();
    void applyMaturingColour();
    bool compactNow() const;

    std::function<void()> onTap_;
    Values values_;
    bool compact_ = false;
    QWidget *confirmed_;
    VeskTextView *confirmedText_;
    VeskSkeletonizer *skeleton_;
    QWidget *unconfirmed_;
    VeskTextView *unconfirmedText_;
    QWidget *maturing_ = nullptr;
    VeskTextView *maturingText_ = nullptr;
};

// Forces a refresh: the sidechain's UTXOs (or a wallet rescan), then the
// balance; a spinner while it runs, further clicks ignored meanwhile.
class BalanceRefreshButton : public QWidget {
    Q_OBJECT
public:
    explicit BalanceRefreshButton(QWidget *parent = nullptr);
    bool refreshing() const { return refreshing_; }
    QCoro::Task<void> refresh();

private:
    void apply();

    bool refreshing_ = false;
    QWidget *spinner_;
    VeskTappable *button_;
};

// The bar's balance: "No wallet" once the daemon says there is none, else the
// display and its refresh button. Owns its view model.
class BottomNavBalance : public QWidget {
    Q_OBJECT
public:
    explicit BottomNavBalance(QWidget *parent = nullptr);
    BalanceDisplayViewModel &model() const;
    BalanceDisplay *display() const { return display_; }
    BalanceRefreshButton *refreshButton() const { return refresh_; }
    VeskTextView *noWalletText() const { return noWallet_; }

private:
    QWidget *host_ = nullptr;
    BalanceDisplay *display_ = nullptr;
    BalanceRefreshButton *refresh_ = nullptr;
    VeskTextView *noWallet_ = nullptr;
};
