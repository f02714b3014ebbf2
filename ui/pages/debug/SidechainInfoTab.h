#pragma once

#include <QWidget>

class DebugPanel;
class QStackedLayout;
class QVBoxLayout;
class SidechainInfoViewModel;
class VeskButton;
class VeskTextView;
class VeskToggle;
template <class T>
class ViewModelBuilder;

// "Information": what the node says about its chain and wallet, in three
// sections, with auto-refresh and Refresh; a failure in words with Retry.
class SidechainInfoTab : public QWidget {
    Q_OBJECT
public:
    explicit SidechainInfoTab(QString sidechain, QWidget *parent = nullptr);

    SidechainInfoViewModel *model() const;
    VeskToggle *autoRefresh() const { return toggle_; }
    VeskTextView *error() const { return error_; }
    VeskButton *retry() const { return retry_; }
    QString subtitle() const;
    // The value shown for a label ("Network"), empty when none.
    QString valueOf(const QString &label) const;

private:
    void render(const SidechainInfoViewModel &m);

    ViewModelBuilder<SidechainInfoViewModel> *builder_ = nullptr;
    QString sidechain_;
    DebugPanel *panel_;
    QStackedLayout *stack_;
    QWidget *loading_, *failed_, *content_;
    QVBoxLayout *sections_;
    VeskTextView *error_;
    VeskButton *retry_;
    VeskToggle *toggle_;
};
