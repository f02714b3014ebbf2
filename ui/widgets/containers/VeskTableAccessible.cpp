#include "ui/widgets/containers/VeskTableAccessible.h"

#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {
// One header cell or one row of a table; not a widget of its own.
class TablePart : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    enum class Kind { header, row };
    TablePart(VeskTable *table, Kind kind, int index) : table_(table), kind_(kind), index_(index) {}

    bool isValid() const override {
        if (!table_ || !table_->model()) return false;
        return kind_ == Kind::header ? index_ < table_->model()->headers().size() : index_ < table_->model()->rowCount();
    }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return table_ ? table_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(table_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override {
        return kind_ == Kind::header ? QAccessible::ColumnHeader : QAccessible::Row;
    }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        VeskTableModel *model = table_->model();
        if (kind_ == Kind::header) {
            if (t == QAccessible::Name) return model->headers()[index_].name;
            if (t == QAccessible::Description && table_->sortColumn() == index_)
                return table_->sortAscending() ? QStringLiteral("sorted ascending") : QStringLiteral("sorted descending");
            return QString();
        }
        if (t != QAccessible::Name) return QString();
        QStringList values;
        for (const VeskTableCell &cell : model->cells(index_, false))
            if (!cell.value.isEmpty()) values.append(cell.value);
        return values.join(QStringLiteral(", "));
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        const bool focusedHere = table_->hasFocus() &&
                                 (kind_ == Kind::header ? table_->headerHasKeys() && table_->currentHeader() == index_
                                                        : !table_->headerHasKeys() && table_->currentRow() == index_);
        s.focused = focusedHere;
        if (kind_ == Kind::row) {
            s.focusable = true;
            s.selectable = true;
            s.selected = table_->selectedRowId() == table_->model()->rowId(index_);
            const QRectF r = table_->rowRect(index_);
            s.offscreen = r.bottom() <= table_->headerHeight() || r.top() >= table_->viewport()->height();
        } else {
            s.focusable = table_->headerSorts(index_);
        }
        return s;
    }

    QRect rect() const override {
        if (!isValid()) return QRect();
        const QRectF r = kind_ == Kind::header ? table_->headerCellRect(index_) : table_->rowRect(index_);
        return QRect(table_->viewport()->mapToGlobal(r.topLeft().toPoint()), r.size().toSize());
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }
    QStringList actionNames() const override {
        if (!isValid() || (kind_ == Kind::header && !table_->headerSorts(index_))) return {};
        return {QAccessibleActionInterface::pressAction()};
    }
    void doAction(const QString &name) override {
        if (name != QAccessibleActionInterface::pressAction() || !actionNames().contains(name)) return;
        if (kind_ == Kind::header)
            table_->handleSort(index_);
        else
            table_->handleRowSelection(table_->model()->rowId(index_));
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    int index() const { return index_; }
    Kind kind() const { return kind_; }

private:
    QPointer<VeskTable> table_;
    Kind kind_;
    int index_;
};

class TableInterface : public QAccessibleWidget {
public:
    explicit TableInterface(VeskTable *table) : QAccessibleWidget(table, QAccessible::Table) {}
    ~TableInterface() override { dropParts(); }

    VeskTable *table() const { return static_cast<VeskTable *>(widget()); }
    int headerCount() const { return table()->model() ? int(table()->model()->headers().size()) : 0; }
    int rowCount() const { return table()->model() ? table()->model()->rowCount() : 0; }

    int childCount() const override { return headerCount() + rowCount(); }

    QAccessibleInterface *child(int index) const override {
        const int headers = headerCount();
        if (index < 0 || index >= headers + rowCount()) return nullptr;
        if (const auto it = parts_.constFind(index); it != parts_.constEnd())
            if (QAccessibleInterface *known = QAccessible::accessibleInterface(*it); known && known->isValid())
                return known;
        auto *part = index < headers ? new TablePart(table(), TablePart::Kind::header, index)
                                     : new TablePart(table(), TablePart::Kind::row, index - headers);
        parts_.insert(index, QAccessible::registerAccessibleInterface(part));
        return part;
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        const auto *part = dynamic_cast<const TablePart *>(child);
        if (!part || part->parent() != this) return -1;
        return part->kind() == TablePart::Kind::header ? part->index() : headerCount() + part->index();
    }

    QAccessibleInterface *focusChild() const override {
        if (!table()->hasFocus()) return nullptr;
        if (table()->headerHasKeys()) return table()->currentHeader() >= 0 ? child(table()->currentHeader()) : nullptr;
        return table()->currentRow() >= 0 ? child(headerCount() + table()->currentRow()) : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description && table()->accessibleDescription().isEmpty())
            return QStringLiteral("%1 rows").arg(rowCount());
        return QAccessibleWidget::text(t);
    }

    // Rows come and go with the model: forget every part made so far.
    void dropParts() {
        for (QAccessible::Id id : std::as_const(parts_)) QAccessible::deleteAccessibleInterface(id);
        parts_.clear();
    }

private:
    mutable QHash<int, QAccessible::Id> parts_;
};

QAccessibleInterface *factory(const QString &, QObject *object) {
    if (auto *table = qobject_cast<VeskTable *>(object)) return new TableInterface(table);
    return nullptr;
}
} // namespace

void VeskTableAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void VeskTableAccessible::focusMoved(VeskTable *table) {
    if (!QAccessible::isActive() || !table->hasFocus()) return;
    auto *iface = static_cast<TableInterface *>(QAccessible::queryAccessibleInterface(table));
    if (!iface) return;
    QAccessibleInterface *focused = iface->focusChild();
    QAccessibleEvent e(table, QAccessible::Focus);
    if (focused) e.setChild(iface->indexOfChild(focused));
    QAccessible::updateAccessibility(&e);
}
