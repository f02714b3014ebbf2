/*
 * Shows the daemon rows under a name filter, with an error line below the table. The host calls
 * build for the widgets and refresh for each render; refresh remembers the model and hands over to
 * applyFilter, which typing calls too. Both paths recompute the visible rows from the model's full
 * list, which filtering leaves unchanged.
 */
#include "ui/pages/reference/DaemonListPage.h"

#include "ui/pages/reference/DaemonListTableModel.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QVBoxLayout>

DaemonListPage::DaemonListPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("daemonListPage"));
    builder_ = hostModel<DaemonListViewModel>(this, {.build = [this](DaemonListViewModel &) { return build(); },
                                                     .render = [this](DaemonListViewModel &m) { refresh(m); }});
}

QWidget *DaemonListPage::build() {
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(12);
    VeskTextFieldOptions o;
    o.label = QStringLiteral("Filter");
    o.hintText = QStringLiteral("Daemon name");
    // The filter is the page's own state: it never goes through the view model.
    o.onChanged = [this](const QString &) { applyFilter(); };
    filter_ = new VeskTextField(o);
    filter_->setObjectName(QStringLiteral("daemonFilter"));
    rows_ = new DaemonListTableModel(page);
    VeskTableOptions t;
    t.emptyMessage = QStringLiteral("No daemons");
    t.fitToView = true;
    table_ = new VeskTable(rows_, t);
    table_->setObjectName(QStringLiteral("daemonTable"));
    table_->setAccessibleName(QStringLiteral("Daemons"));
    error_ = VeskText::primary12(QString());
    error_->setObjectName(QStringLiteral("daemonError"));
    // s is a copy of the text's style, so the new colour role takes effect only through
    // setTextStyle.
    VeskTextStyle s = error_->textStyle();
    s.role = &VeskColor::error;
    error_->setTextStyle(s);
    error_->hide();
    col->addWidget(filter_);
    col->addWidget(table_, 1);
    col->addWidget(error_);
    return page;
}

void DaemonListPage::refresh(const DaemonListViewModel &model) {
    // The pointer lets a keystroke filter the rows without a render. It is not owned, so the model
    // must outlive its use in applyFilter.
    model_ = &model;
    applyFilter();
    const std::optional<QString> &error = model.error();
    if (error) error_->setText(*error);
    error_->setVisible(error.has_value());
}

void DaemonListPage::applyFilter() {
    // No model is known before the first render, so there are no rows to filter yet.
    if (!model_) return;
    // Outer blanks are dropped and case is ignored, so " BIT " finds a daemon named bitcoind. An
    // empty needle matches every row.
    const QString needle = filter_->text().trimmed();
    QList<DaemonListViewModel::Row> shown;
    for (const auto &r : model_->rows())
        if (needle.isEmpty() || r.name.contains(needle, Qt::CaseInsensitive) ||
            r.displayName.contains(needle, Qt::CaseInsensitive))
            shown.append(r);
    rows_->setRows(shown);
}
