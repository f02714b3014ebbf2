#include "ui/widgets/containers/VeskTableAccessible.h"

#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/core/VeskAccessibleLeaf.h"
#include "ui/widgets/core/VeskAccessibleTracker.h"

#include <QAccessibleWidget>

namespace {
class TableInterface;

QString headerName(const VeskTableHeaderCell &h) { return h.name.isEmpty() ? h.spokenName : h.name; }

// One column header or one body cell of a table; not a widget of its own.
class TablePart : public VeskAccessibleLeaf<VeskTable>,
                  public QAccessibleActionInterface,
                  public QAccessibleTableCellInterface {
public:
    // A header has row -1.
    TablePart(VeskTable *table, int row, int column) : VeskAccessibleLeaf(table), row_(row), column_(column) {}

    bool isHeader() const { return row_ < 0; }
    bool isValid() const override {
        if (!owner_ || !owner_->model()) return false;
        const int columns = int(owner_->model()->headers().size());
        return column_ < columns && row_ < owner_->model()->rowCount();
    }
    QAccessible::Role role() const override { return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        VeskTableModel *model = owner_->model();
        if (isHeader()) {
            if (t == QAccessible::Name) return headerName(model->headers()[column_]);
            if (t == QAccessible::Description && owner_->sortColumn() == column_)
                return owner_->sortAscending() ? QStringLiteral("sorted ascending")
                                               : QStringLiteral("sorted descending");
            return QString();
        }
        if (t != QAccessible::Name) return QString();
        const QList<VeskTableCell> cells = model->cells(row_, false);
        if (column_ >= cells.size()) return QString();
        const VeskTableCell &cell = cells[column_];
        QString name = cell.spokenValue.value_or(cell.value);
        if (cell.secondaryValue && !cell.secondaryValue->isEmpty())
            name += (name.isEmpty() ? QString() : QStringLiteral(", ")) + *cell.secondaryValue;
        return name;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (isHeader()) {
            s.focusable = owner_->headerSorts(column_);
            s.focused = owner_->hasFocus() && owner_->headerHasKeys() && owner_->currentHeader() == column_;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        s.selected = owner_->selectedRowId() == owner_->model()->rowId(row_);
        s.focused = owner_->hasFocus() && !owner_->headerHasKeys() && owner_->currentRow() == row_ &&
                    column_ == qMax(0, owner_->currentColumn());
        const QRectF r = owner_->rowRect(row_);
        s.offscreen = r.bottom() <= owner_->headerHeight() || r.top() >= owner_->viewport()->height();
        return s;
    }

    QRect rect() const override {
        if (!isValid()) return QRect();
        const QRectF r = isHeader() ? owner_->headerCellRect(column_) : owner_->cellRect(row_, column_);
        return QRect(owner_->viewport()->mapToGlobal(r.topLeft().toPoint()), r.size().toSize());
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface *>(this);
        if (type == QAccessible::TableCellInterface && !isHeader())
            return static_cast<QAccessibleTableCellInterface *>(this);
        return nullptr;
    }
    QStringList actionNames() const override {
        if (!isValid() || (isHeader() && !owner_->headerSorts(column_))) return {};
        return {QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString &name) override {
        if (name != QAccessibleActionInterface::pressAction() || !actionNames().contains(name)) return;
        if (isHeader()) owner_->handleSort(column_);
        else owner_->handleRowSelection(owner_->model()->rowId(row_));
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // The cell's place and its header, as a stock table cell reports them.
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    int row() const { return row_; }
    int column() const { return column_; }

private:
    int row_;
    int column_;
};

class TableInterface : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TableInterface(VeskTable *table) : QAccessibleWidget(table, QAccessible::Table) {}

    VeskTable *table() const { return static_cast<VeskTable *>(widget()); }
    int columns() const { return table()->model() ? int(table()->model()->headers().size()) : 0; }
    int rows() const { return table()->model() ? table()->model()->rowCount() : 0; }

    int childCount() const override { return columns() * (rows() + 1); }

    // Children: the headers, then the cells row by row.
    QAccessibleInterface *child(int index) const override {
        const int n = columns();
        if (n == 0 || index < 0 || index >= childCount()) return nullptr;
        return part(index / n - 1, index % n);
    }

    QAccessibleInterface *part(int row, int column) const {
        const int n = columns();
        if (column < 0 || column >= n || row < -1 || row >= rows()) return nullptr;
        const int index = (row + 1) * n + column;
        if (QAccessibleInterface *known = parts_.known(index)) return known;
        auto *made = parts_.add(index, new TablePart(table(), row, column));
        VeskAccessibleTracker::trackChild(table(), made);
        return made;
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        const auto *p = dynamic_cast<const TablePart *>(child);
        if (!p || p->parent() != this) return -1;
        return (p->row() + 1) * columns() + p->column();
    }

    QAccessibleInterface *focusChild() const override {
        if (!table()->hasFocus()) return nullptr;
        if (table()->headerHasKeys())
            return table()->currentHeader() >= 0 ? part(-1, table()->currentHeader()) : nullptr;
        return table()->currentRow() >= 0 ? part(table()->currentRow(), qMax(0, table()->currentColumn())) : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && table()->accessibleDescription().isEmpty())
            return QStringLiteral("%1 rows").arg(rows());
        return QAccessibleWidget::text(t);
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // QAccessibleTableInterface
    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override { return part(row, column); }
    int columnCount() const override { return columns(); }
    int rowCount() const override { return rows(); }
    QString columnDescription(int column) const override {
        const auto headers = table()->model() ? table()->model()->headers() : QList<VeskTableHeaderCell>();
        return column >= 0 && column < headers.size() ? headerName(headers[column]) : QString();
    }
    QString rowDescription(int) const override { return QString(); }
    int selectedRowIndex() const {
        const std::optional<QString> id = table()->selectedRowId();
        if (!id || !table()->model()) return -1;
        for (int r = 0; r < rows(); ++r)
            if (table()->model()->rowId(r) == *id) return r;
        return -1;
    }
    int selectedCellCount() const override { return selectedRowIndex() >= 0 ? columns() : 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return selectedRowIndex() >= 0 ? 1 : 0; }
    QList<QAccessibleInterface *> selectedCells() const override {
        QList<QAccessibleInterface *> out;
        if (const int r = selectedRowIndex(); r >= 0)
            for (int c = 0; c < columns(); ++c) out << part(r, c);
        return out;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        const int r = selectedRowIndex();
        return r >= 0 ? QList<int>{r} : QList<int>{};
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return row >= 0 && row == selectedRowIndex(); }
    bool selectRow(int row) override {
        if (row < 0 || row >= rows()) return false;
        table()->handleRowSelection(table()->model()->rowId(row));
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Rows come and go with the model: forget every part made so far.
    void modelChange(QAccessibleTableModelChangeEvent *) override { parts_.drop(); }

private:
    mutable VeskAccessibleLeaves parts_;
};

QList<QAccessibleInterface *> TablePart::columnHeaderCells() const {
    auto *t = static_cast<TableInterface *>(parent());
    QAccessibleInterface *header = t ? t->part(-1, column_) : nullptr;
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

QAccessibleInterface *factory(const QString &, QObject *object) {
    auto *table = qobject_cast<VeskTable *>(object);
    if (!table) return nullptr;
    auto *iface = new TableInterface(table);
    VeskAccessibleTracker::track(table, iface);
    return iface;
}
} // namespace

void VeskTableAccessible::install() { VeskAccessible::installFactory<factory>(); }

QAccessible::Id VeskTableAccessible::focusMoved(VeskTable *table, QAccessible::Id told) {
    if (!QAccessible::isActive() || !table->hasFocus()) return 0;
    auto *iface = static_cast<TableInterface *>(QAccessible::queryAccessibleInterface(table));
    if (!iface) return 0;
    QAccessibleInterface *focused = iface->focusChild();
    const QAccessible::Id id = QAccessible::uniqueId(focused ? focused : iface);
    if (id == told) return id;
    QAccessibleEvent e(table, QAccessible::Focus);
    if (focused) e.setChild(iface->indexOfChild(focused));
    QAccessible::updateAccessibility(&e);
    return id;
}
