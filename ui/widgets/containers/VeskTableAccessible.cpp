/*
 * Presents a table to Qt's accessibility layer as one interface for the table itself and one part
 * for each header or body cell that is asked for. A part holds only its place and its row's id;
 * names, states and rectangles are read from the table and its model at the moment of the call.
 * The table interface makes parts on demand, keeps them in a keyed store and drops them at a model
 * change. Child indices count the header as the first row, and the lookups in both directions must
 * keep to that order. The factory must be installed before focus moves are told, since that step
 * casts Qt's interface for the table to the type made here.
 */
#include "ui/widgets/containers/VeskTableAccessible.h"

#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/core/VeskAccessibleLeaf.h"
#include "ui/widgets/core/VeskAccessibleTracker.h"

#include <QAccessibleWidget>

namespace {
class TableInterface;

// A header with no visible name is read by its spoken one.
QString headerName(const VeskTableHeaderCell &h) { return h.name.isEmpty() ? h.spokenName : h.name; }

// One column header or one body cell of a table; not a widget of its own.
// A cell stands for its row's id where the table gives one: as rows come in
// above it, it goes with its row, so the cell a screen reader holds as focused
// keeps naming what it did instead of being renamed to the row now in its
// place. Its row gone, it is no longer valid.
class TablePart : public VeskAccessibleLeaf<VeskTable>,
                  public QAccessibleActionInterface,
                  public QAccessibleTableCellInterface {
public:
    // A header has row -1. A cell with no row id stands for its place.
    TablePart(VeskTable *table, int row, int column, QString rowId = QString())
        : VeskAccessibleLeaf(table), row_(row), column_(column), rowId_(std::move(rowId)) {}

    bool isHeader() const { return row_ < 0; }
    // row() answers the row count once the row's id is gone, so one comparison refuses both a
    // vanished row and a place past the end. A header's -1 passes it even in an empty table.
    bool isValid() const override {
        if (!owner_ || !owner_->model()) return false;
        const int columns = int(owner_->model()->headers().size());
        return column_ < columns && row() < owner_->model()->rowCount();
    }
    QAccessible::Role role() const override { return isHeader() ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        VeskTableModel *model = owner_->model();
        if (isHeader()) {
            if (t == QAccessible::Name) return headerName(model->headers()[column_]);
            // Without a sort the optional is empty and equals no column, so no description is
            // given.
            if (t == QAccessible::Description && owner_->sortColumn() == column_)
                return owner_->sortAscending() ? QStringLiteral("sorted ascending")
                                               : QStringLiteral("sorted descending");
            return QString();
        }
        if (t != QAccessible::Name) return QString();
        const QList<VeskTableCell> cells = model->cells(row(), false);
        // A row may give fewer cells than there are headers; the part then stays valid with an
        // empty name.
        if (column_ >= cells.size()) return QString();
        const VeskTableCell &cell = cells[column_];
        QString name = cell.spokenValue.value_or(cell.value);
        // Value "A1" with second value "ready" reads "A1, ready"; with an empty value it reads
        // "ready" alone, without a leading comma.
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
        s.selected = owner_->selectedRowId() == owner_->model()->rowId(row());
        // A current column of -1 means the row as a whole, and its first cell then stands for it.
        // focusChild() uses the same qMax, so the cell it returns is the one that reports itself
        // focused.
        s.focused = owner_->hasFocus() && !owner_->headerHasKeys() && owner_->currentRow() == row() &&
                    column_ == qMax(0, owner_->currentColumn());
        // The rows scroll under the header: with a header 40 high, a row whose bottom is at 40 is
        // off screen, while one ending at 41 still shows.
        const QRectF r = owner_->rowRect(row());
        s.offscreen = r.bottom() <= owner_->headerHeight() || r.top() >= owner_->viewport()->height();
        return s;
    }

    QRect rect() const override {
        if (!isValid()) return QRect();
        const QRectF r = isHeader() ? owner_->headerCellRect(column_) : owner_->cellRect(row(), column_);
        // The table gives its rectangles in viewport coordinates with scrolling applied, so the
        // mapping starts from the viewport and not from the table.
        return QRect(owner_->viewport()->mapToGlobal(r.topLeft().toPoint()), r.size().toSize());
    }

    // The caller gets a bare void pointer, so each cast to the exact base is needed: with several
    // bases their addresses differ. A header does not offer the cell interface.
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
        // Going through actionNames() also refuses a part whose row has gone and a header that
        // does not sort. What remains takes the same path as a click.
        if (name != QAccessibleActionInterface::pressAction() || !actionNames().contains(name)) return;
        if (isHeader()) owner_->handleSort(column_);
        else owner_->handleRowSelection(owner_->model()->rowId(row()));
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    // The cell's place and its header, as a stock table cell reports them.
    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_; }
    int rowIndex() const override { return row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

    // Where its row stands now; the row count when its row has gone.
    int row() const {
        const VeskTableModel *model = owner_ ? owner_->model() : nullptr;
        // Headers and cells without an id keep the place they were made with.
        if (rowId_.isEmpty() || row_ < 0 || !model) return row_;
        const int count = model->rowCount();
        // The last known place is tried first, so the rows are searched only after a move. With
        // two rows inserted above row 2, the id no longer matches there and the search finds it at
        // 4.
        if (row_ < count && model->rowId(row_) == rowId_) return row_;
        // Set before the search, so an id that is not found leaves a place past the end, which
        // isValid() refuses. Later calls search again, so the part is valid once more if its row
        // returns.
        row_ = count;
        for (int r = 0; r < count; ++r)
            if (model->rowId(r) == rowId_) {
                row_ = r;
                break;
            }
        return row_;
    }
    int column() const { return column_; }

private:
    // The last place found, updated from the const row().
    mutable int row_;
    int column_;
    QString rowId_;
};

// Children, cells, focus and selection are all handed out through part(), so a cell reached by
// different ways is the same object with the same accessible id.
class TableInterface : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TableInterface(VeskTable *table) : QAccessibleWidget(table, QAccessible::Table) {}

    VeskTable *table() const { return static_cast<VeskTable *>(widget()); }
    // The model may be gone before the table; both counts are then 0, and part() refuses every
    // place before it touches the model.
    int columns() const { return table()->model() ? int(table()->model()->headers().size()) : 0; }
    int rows() const { return table()->model() ? table()->model()->rowCount() : 0; }

    int childCount() const override { return columns() * (rows() + 1); }

    // Children: the headers, then the cells row by row.
    QAccessibleInterface *child(int index) const override {
        const int n = columns();
        // The test for no columns also guards the division below. With 3 columns, index 4 gives
        // row 4 / 3 - 1 = 0 and column 1.
        if (n == 0 || index < 0 || index >= childCount()) return nullptr;
        return part(index / n - 1, index % n);
    }

    QAccessibleInterface *part(int row, int column) const {
        const int n = columns();
        if (column < 0 || column >= n || row < -1 || row >= rows()) return nullptr;
        // A cell by its row's id and column, a header (or a row with no id) by its place.
        const QString rowId = row >= 0 ? table()->model()->rowId(row) : QString();
        // Place keys begin with "@" and id keys with the column's digits, so the two kinds cannot
        // collide. With 3 columns, header 2 is "@2" and column 1 of a row 0 without an id is "@4".
        const QString key = rowId.isEmpty() ? QStringLiteral("@%1").arg((row + 1) * n + column)
                                            : QString::number(column) + QLatin1Char(':') + rowId;
        if (auto *known = static_cast<TablePart *>(parts_.known(key)); known && known->row() == row) return known;
        // Two rows with one id: the later one stands for its place.
        const bool shared = parts_.known(key) != nullptr;
        // If rows 3 and 7 share an id, the part stored for row 3 does not answer for row 7. In a
        // table of 2 columns, row 7's first cell is then kept as "@16".
        const QString own = shared ? QStringLiteral("@%1").arg((row + 1) * n + column) : key;
        if (shared)
            if (auto *known = static_cast<TablePart *>(parts_.known(own)); known && known->row() == row) return known;
        // A part that stands for its place gets no id: with one, its search after a move would end
        // at the first row of that id.
        auto *made = parts_.add(own, new TablePart(table(), row, column, shared ? QString() : rowId));
        VeskAccessibleTracker::trackChild(table(), made);
        return made;
    }

    // The reverse of child(): row 0, column 1 of 3 columns gives 4. A part whose row has gone
    // gives an index past the last child.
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
    // The selection is kept as an id, so its index is searched for on each call; -1 means no
    // selection or an id not among the rows.
    int selectedRowIndex() const {
        const std::optional<QString> id = table()->selectedRowId();
        if (!id || !table()->model()) return -1;
        for (int r = 0; r < rows(); ++r)
            if (table()->model()->rowId(r) == *id) return r;
        return -1;
    }
    // Whole rows are selected: one chosen row of 4 columns counts as 4 cells and no column.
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
    mutable VeskAccessibleLeavesBy<QString> parts_;
};

// Defined after TableInterface because it needs part(), which returns the same header object that
// child() does.
QList<QAccessibleInterface *> TablePart::columnHeaderCells() const {
    auto *t = static_cast<TableInterface *>(parent());
    QAccessibleInterface *header = t ? t->part(-1, column_) : nullptr;
    return header ? QList<QAccessibleInterface *>{header} : QList<QAccessibleInterface *>{};
}

QAccessibleInterface *factory(const QString &, QObject *object) {
    auto *table = qobject_cast<VeskTable *>(object);
    // Qt offers the factory other objects too; null leaves them to other factories.
    if (!table) return nullptr;
    auto *iface = new TableInterface(table);
    VeskAccessibleTracker::track(table, iface);
    return iface;
}
} // namespace

void VeskTableAccessible::install() { VeskAccessible::installFactory<factory>(); }

// Returns the id to pass as `told` next time. It is 0 when the table lacks the focus or
// accessibility is inactive, so the next focus is told afresh.
QAccessible::Id VeskTableAccessible::focusMoved(VeskTable *table, QAccessible::Id told) {
    if (!QAccessible::isActive() || !table->hasFocus()) return 0;
    auto *iface = static_cast<TableInterface *>(QAccessible::queryAccessibleInterface(table));
    if (!iface) return 0;
    QAccessibleInterface *focused = iface->focusChild();
    // With no current cell or header, the table itself stands as the focused object.
    const QAccessible::Id id = QAccessible::uniqueId(focused ? focused : iface);
    if (id == told) return id;
    QAccessibleEvent e(table, QAccessible::Focus);
    // The event names its part by child index, which the receiver resolves through child();
    // without one it speaks of the table itself.
    if (focused) e.setChild(iface->indexOfChild(focused));
    QAccessible::updateAccessibility(&e);
    return id;
}
