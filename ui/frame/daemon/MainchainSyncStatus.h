#pragma once

#include "core/providers/chain/SyncInfo.h"

#include <QWidget>

class SyncBar;
class VeskTextView;

// The mainchain's own sync while its phase is set: the phase's words, the
// percentage, a bar and "blocks / headers". The full form stacks them; the
// compact one (the bottom bar's chain loader) puts the counts in a tooltip.
class MainchainSyncStatus : public QWidget {
    Q_OBJECT
public:
    MainchainSyncStatus(const SyncInfo &info, bool compact, QWidget *parent = nullptr);

    void setInfo(const SyncInfo &info);

    // "Fetching mainchain headers", …; the unit (" headers", " blocks" or none).
    static QString label(orchestrator::v1::MainchainSyncPhase phase);
    static QString unit(orchestrator::v1::MainchainSyncPhase phase);
    // blocks / headers within 0…1, 0 without headers.
    static double fraction(const SyncInfo &info);
    // "99.9%": one decimal, never 100 while blocks are below headers.
    static QString percentText(const SyncInfo &info);
    // "1,000 / 2,000 headers".
    static QString countsText(const SyncInfo &info);

    VeskTextView *labelText() const { return label_; }
    VeskTextView *percent() const { return percent_; }
    VeskTextView *counts() const { return counts_; }
    SyncBar *bar() const { return bar_; }

private:
    bool compact_;
    VeskTextView *label_;
    VeskTextView *percent_;
    VeskTextView *counts_ = nullptr;
    SyncBar *bar_;
};
