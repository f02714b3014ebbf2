#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class QStackedLayout;
class SidechainPeersViewModel;
class StringTableModel;
class VeskButton;
class VeskTable;
class VeskTextView;
class VeskToggle;
template <class T>
class ViewModelBuilder;

// "Peers": the node's peers with auto-refresh, Refresh and "Connect Peer".
class SidechainPeersTab : public QWidget {
    Q_OBJECT
public:
    explicit SidechainPeersTab(QWidget *parent = nullptr);

    SidechainPeersViewModel *model() const;
    VeskTable *table() const { return table_; }
    StringTableModel *rows() const { return rows_; }
    VeskTextView *count() const { return count_; }
    VeskTextView *error() const { return error_; }
    VeskToggle *autoRefresh() const { return toggle_; }

    // Asks the node to connect; reports the outcome as a toast and reloads.
    QCoro::Task<void> connectPeer(QString address);

private:
    void render(const SidechainPeersViewModel &m);
    // "Connect Peer": the dialog, one at a time, opened on the next turn.
    void openConnectDialog();
    QCoro::Task<void> showConnectDialog();

    ViewModelBuilder<SidechainPeersViewModel> *builder_ = nullptr;
    QStackedLayout *stack_;
    QWidget *loading_, *failed_, *content_;
    StringTableModel *rows_;
    VeskTable *table_;
    VeskTextView *count_;
    VeskTextView *error_;
    VeskButton *connect_;
    VeskToggle *toggle_;
    bool dialogOpen_ = false; // opened or on its way
};
