#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskTextStyle.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QStringList>
#include <functional>
#include <vector>

// One line of an explorer panel's list: its cells (the first may have a
// second line under it).
struct ExplorerRow {
    QStringList cells;
    QString secondLine;
    bool boldFirst = false;
    bool secondaryFirst = false;
};

// The rows of a list, made only when painted or tapped: a panel of 10,000
// rows formats the few in view, never all of them.
struct ExplorerRowSource {
    int count = 0;
    std::function<ExplorerRow(int index)> row;
    // Whether a row has a second line (its height), asked once per row.
    std::function<bool(int index)> twoLines;
    // What tapping a row does; none, or an empty function, for no action.
    std::function<std::function<void()>(int index)> action;
};

// The lists of the explorer's detail panels (a block's transactions and
// deposits, a transaction's coins, an address's transactions), drawn by the
// list itself with no widget per row: a panel of 10,000 rows is built at once
// and paints only the rows in view. Optional column titles above; the empty
// text when there is no row. With a first-column width the cells line up as
// a table (every cell but the last keeps 16 px to its right, the last is
// aligned right); without one the first cell takes the free width.
// From the keyboard: a Tab stop; Up and Down move the current row, Enter or
// Space taps it.
class ExplorerRowList : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    static constexpr int kLineHeight = 28;
    static constexpr int kTwoLineHeight = 42;

    ExplorerRowList(QStringList headers, ExplorerRowSource rows, QString emptyText = {},
                    std::optional<int> firstColumnWidth = 136, QWidget *parent = nullptr);

    int rowCount() const { return rows_.count; }
    ExplorerRow row(int index) const { return rows_.row(index); }
    bool tappable(int index) const;
    int currentRow() const { return current_; }
    // The row at a point of the widget, or -1.
    int rowAt(int y) const;
    QRect rowRect(int index) const;
    // Taps the row, as a click does.
    void tap(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(120, sizeHint().height()); }
    QAccessible::Role accessibleRole() const override { return QAccessible::List; }
    QString accessibleText() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyActivated() override;
    void themeChanged() override;
    bool event(QEvent *event) override;

private:
    int headerHeight() const;
    int emptyHeight() const;
    // Lines grow with the text from their heights at 100 %.
    qreal lineScale() const;
    VeskTextStyle cellStyle(const ExplorerRow &r, int index, bool header) const;
    QList<QRect> cellBoxes(const QRect &box, const ExplorerRow &r, bool header) const;
    QRect secondLineBox(const QRect &box, const QList<QRect> &boxes) const;
    int bodyTop() const { return headerHeight(); }
    void paintCells(QPainter &p, const QRect &box, const ExplorerRow &row, bool header);

    QStringList headers_;
    ExplorerRowSource rows_;
    QString emptyText_;
    std::optional<int> firstWidth_;
    std::vector<int> tops_; // top of each row below the header, and the end
    int hovered_ = -1;
    int current_ = -1;
};
