#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QListView;
class QStackedLayout;
class QStringListModel;
class SidechainRPCMethodsViewModel;
class VeskButton;
class VeskSelectableText;
class VeskTextField;
class VeskTextView;
template <class T>
class ViewModelBuilder;

// "RPC Methods": the node's methods with a search, and the selected one's
// parameters, Execute and answer. Calls that spend, mine, replace the seed
// or stop the node are run only after "Run <method>?" is confirmed; secret
// answers stay masked until "Show".
class SidechainRPCMethodsTab : public QWidget {
    Q_OBJECT
public:
    explicit SidechainRPCMethodsTab(QWidget *parent = nullptr);

    SidechainRPCMethodsViewModel *model() const;
    VeskTextField *search() const { return search_; }
    VeskTextView *countLine() const { return count_; }
    VeskTextField *parameters() const { return params_; }
    VeskTextField *secretParameters() const { return secretParams_; }
    VeskButton *executeButton() const { return execute_; }
    VeskButton *showButton() const { return show_; }
    VeskButton *copyButton() const { return copy_; }
    QLabel *result() const;
    void selectMethod(const QString &method);

private:
    void applyFilter();
    void styleList();
    void render(const SidechainRPCMethodsViewModel &m);
    QCoro::Task<void> execute();
    QCoro::Task<void> copyResult();

    ViewModelBuilder<SidechainRPCMethodsViewModel> *builder_ = nullptr;
    VeskTextField *search_;
    QStringListModel *shown_;
    QListView *list_;
    VeskTextView *count_;
    QStackedLayout *details_;
    QWidget *none_, *detail_;
    VeskTextView *heading_;
    VeskTextField *params_;
    VeskTextField *secretParams_;
    VeskButton *execute_;
    QWidget *resultRow_;
    VeskButton *show_;
    VeskButton *copy_;
    VeskSelectableText *result_;
};
