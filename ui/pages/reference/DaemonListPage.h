#pragma once

#include "ui/pages/reference/DaemonListViewModel.h"
#include "ui/viewmodels/ModelBinding.h"

#include <QWidget>

class VeskTable;
class VeskTextField;
class VeskTextView;
class DaemonListTableModel;

// The reference page that the page tests drive: a filter field, the table of
// the orchestrator's daemons and the last refresh failure. Not a product page;
// it is the smallest page that shows the pattern every page follows (see
// "Pages" in docs/architecture.md): the widgets are built once, here, and each
// render of the view model only writes its values into them, so the focus,
// the table's selection and scroll position and half-typed text survive an
// update.
class DaemonListPage : public QWidget {
    Q_OBJECT
public:
    explicit DaemonListPage(QWidget *parent = nullptr);

    DaemonListViewModel &model() const { return builder_->model(); }
    ViewModelBuilder<DaemonListViewModel> *builder() const { return builder_; }
    VeskTextField *filter() const { return filter_; }
    VeskTable *table() const { return table_; }
    VeskTextView *errorLine() const { return error_; }

private:
    QWidget *build();
    void refresh(const DaemonListViewModel &model);
    void applyFilter();

    const DaemonListViewModel *model_ = nullptr;
    VeskTextField *filter_ = nullptr;
    VeskTable *table_ = nullptr;
    DaemonListTableModel *rows_ = nullptr;
    VeskTextView *error_ = nullptr;
    ViewModelBuilder<DaemonListViewModel> *builder_ = nullptr;
};
