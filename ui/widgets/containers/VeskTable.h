#pragma once

#include "ui/widgets/containers/VeskShapedTexts.h"
#include "ui/widgets/containers/VeskTableHeaderCell.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStaticText>
#include <functional>
#include <optional>

class VeskTableModel;
class VeskThemeData;
class VeskThemeWatcher;
class VeskTooltip;

struct VeskTableOptions {
    bool drawGrid = false;           // vertical lines between cells, square rows with dividers
    bool drawLastRowDivider = false; // the divider under the last row as well
    // Columns wider together than the view give up width (the headers marked
    // cutFirst alone where a table marks some; down to 60 each, grown with
    // the text), cutting their texts with an ellipsis, before the table
    // scrolls sideways: no value then runs on under the scroll bar or out of
    // the view, and a status beside an id keeps its words.
    bool fitToView = false;
    std::optional<QString> emptyMessage;
};

// The kit's data table: a header row over a list of 40 px rows, drawn by the
// table itself from the model (only the rows on screen are ever asked for, so
// it stays smooth at any length). Columns size themselves from the headers and
// a sample of rows and can be dragged wider or narrower; clicking a header
// sorts (the model sorts its data in sort()), clicking a row selects it, a
// right click on a cell opens "Copy value" and the row's actions, and in the
// Dorvane v2 look each row has an actions button.
//
// From the keyboard, as a stock item view: Tab reaches the header first (when
// a column sorts) and then the rows; a table without rows is a stop only
// through such a header, and no stop at all without one. In the header Left and Right move between
// the sortable columns and Enter or Space sorts; in the rows the arrows and
// Page Up/Down move the current row (outlined in the focus colour) and Enter
// does what a click on it does. A screen reader sees a table of column headers
// and rows (VeskTableAccessible).
class VeskTable : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    static constexpr qreal kHandleWidth = 8;
    static constexpr qreal kHandleHeight = 20;

    explicit VeskTable(VeskTableModel *model, const VeskTableOptions &options = {}, QWidget *parent = nullptr);

    VeskTableModel *model() const { return model_; }
    const VeskThemeData &theme() const;

    // The colour of the surface the table lies on. Given an opaque one, the
    // table paints its whole viewport itself, that colour first, so a change
    // of its rows repaints them alone, not what lies under them (a card and
    // its shadow). Without one, or with a translucent one, the rows are
    // painted over their parent.
    void setBackdrop(std::function<QColor()> color);
    bool paintsItsBackdrop() const;

    // The parent's state; each call overwrites what the user did before.
    void setSelectedRowId(std::optional<QString> id);
    void setSortState(std::optional<int> column, std::optional<bool> ascending);

    void setOnRowTap(std::function<void(const QString &)> f) { onRowTap_ = std::move(f); }
    void setOnSelectedRow(std::function<void(const std::optional<QString> &)> f) { onSelectedRow_ = std::move(f); }
    void setOnDoubleTap(std::function<void(const QString &)> f) { onDoubleTap_ = std::move(f); }
    void setOnSort(std::function<void(int, bool)> f) { onSort_ = std::move(f); }

    const QList<qreal> &columnWidths() const { return widths_; }
    std::optional<QString> selectedRowId() const { return selectedRowId_; }
    // The selected row's index, or -1 (none, or not among the rows).
    int selectedRow() const;
    std::optional<int> sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return sortAscending_; }
    bool showsActionsColumn() const;
    int headerHeight() const;
    // A row's height: 40, more where larger text needs it (two lines of a
    // cell with a second value at 200 %).
    int rowHeight() const;
    // Width of all columns with their gaps (and the actions column).
    qreal contentWidth() const;
    // The least width of a table that fits its view in which it shows every
    // column without scrolling sideways (the columns that give width at
    // their least, the column that may go under the others under them), as
    // last measured; 0 before the first measure.
    qreal leastWidth() const;
    // The first column whose cells go under the rows' other cells (its
    // header's goesUnder, with no room beside them), or -1.
    int columnUnder() const { return underColumns_.isEmpty() ? -1 : underColumns_.first(); }
    // Every such column, left to right as they stand on the rows' last line.
    const QList<int> &columnsUnder() const { return underColumns_; }

    // Geometry in the viewport's coordinates (scrolling applied).
    QRectF headerCellRect(int column) const;
    QRectF resizeHandleRect(int column) const;
    QRectF rowRect(int row) const;
    QRectF cellRect(int row, int column) const;
    // The actions button of a row; it follows the row's last cell.
    QRectF actionButtonRect(int row) const;
    int rowAt(const QPointF &viewportPos) const;
    int columnAt(const QPointF &viewportPos) const;
    QColor rowFill(int row) const;
    // The whole text of a cell the table draws cut (shortened to its width,
    // or an id the model shortened), shown in a tooltip over the cell while
    // the pointer rests on it or the keys move to it; none for a whole cell.
    std::optional<QString> cellToolTip(int row, int column) const;
    // The same for a header's name.
    std::optional<QString> headerToolTip(int column) const;
    static constexpr int kHeaderRow = -2; // tipCell's row for the header
    int hoveredRow() const { return hoveredRow_; }

    // What the pointer does, callable directly.
    void handleRowSelection(const QString &id);
    void handleSort(int column);
    void beginColumnResize(int column);
    void updateColumnResize(int column, qreal delta);
    void autoSizeColumns(qreal availableWidth);
    void openCellMenu(int row, int column, const QPoint &globalPos);
    void openRowMenu(int row);
    // The menu of the current cell (Menu key, Shift+F10), under that cell.
    void openCurrentCellMenu();

    // The keyboard's place: the current row (-1 for none) and, while the
    // header has the keys, the current column.
    int currentRow() const { return currentRow_; }
    void setCurrentRow(int row);
    // The cell Left and Right moved to in the current row; -1: the row as a whole.
    int currentColumn() const { return currentColumn_; }
    bool headerHasKeys() const { return inHeader_; }
    int currentHeader() const { return currentHeader_; }
    // Rows one Page Up or Page Down moves by: the whole rows on screen.
    int rowsPerPage() const;
    // The columns a click (or Enter in the header) sorts.
    bool headerSorts(int column) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // The Dorvane style draws square rows, an actions column and no header dividers.
    static bool dorvaneStyle(const VeskThemeData &theme);
    void modelChanged();
    // `whole`: the model was reset to other columns or another number of rows.
    void rowsChanged(bool whole);
    void updateFocusPolicy();
    void resizeColumns(qreal width);
    void resizeColumnsLater();
    void fitSortedHeader();
    void lookChanged();
    void updateBackdrop();
    void updateScrollRanges();
    void updatePointer(const QPointF &pos);
    void paintHeader(QPainter &p);
    void paintRow(QPainter &p, int row);
    // The body's fonts and their metrics, kept while the look's family and
    // the text scale stay: every cell of every painted row uses them.
    struct CellFonts {
        QString family;
        qreal scale = -1;
        QFont main, small;
        std::optional<QFontMetricsF> mainMetrics, smallMetrics;
        // Cell texts shaped in each font, so a repaint draws without shaping again.
        mutable QHash<QString, QStaticText> mainShaped, smallShaped;
        // Cell texts' measured widths in each font: sizing runs again whenever
        // the row count changes (each keystroke of a search) over mostly the same texts.
        mutable QHash<QString, qreal> mainWidths, smallWidths;
        // Header labels' widths in the header's sizing font (the same family):
        // measured again only when the look's family or the text scale moved.
        mutable QHash<QString, qreal> headerWidths;
    };
    const CellFonts &cellFonts(const VeskThemeData &theme, bool monospace, qreal scale) const;
    QStaticText shaped(const CellFonts &fonts, bool small, const QString &text) const;
    qreal measuredWidth(const CellFonts &fonts, bool small, const QString &text) const;
    QStaticText shapedHeader(const QFont &font, const QString &text) const;
    qreal xOffset() const;
    qreal columnX(int column) const;
    QRectF actionButtonRect(int row, int cellCount) const;
    QString lookFontFamily() const;
    int firstSortingHeader() const;
    void moveHeader(int direction);
    void ensureRowVisible(int row);
    void keepChosenRowInView();
    bool showsKeyboardFocus() const;
    void paintKeyboardFocus(QPainter &p, const QRectF &box);
    void announceFocus();
    // The current row stands for its row id: noted whenever it moves, and
    // followed (with the focus) when the rows change under it.
    void noteCurrentRow();
    void followCurrentRow();
    void moveCurrentColumn(int direction);
    void activateCurrentCell();

    QPointer<VeskTableModel> model_;
    VeskTableOptions options_;
    VeskThemeWatcher *watcher_;
    QList<VeskTableHeaderCell> headers_;
    QList<qreal> widths_;
    // Each column's least width from the last sizing (VeskTableColumnSizer::Result::floors).
    QList<qreal> floors_;
    // The columns' widths as measured, and which of them are fixed.
    QList<qreal> measured_;
    QList<bool> fixed_;
    QList<int> underColumns_;
    // The width each column under the others takes on that line (its name
    // and its widest cell), by column; 0 for the others.
    QList<qreal> underWidths_;
    // Where each such column lies under the row: its line (0 the first) and
    // its start on that line; the lines they take.
    QList<int> underLine_;
    QList<qreal> underX_;
    int underLines_ = 0;
    // The height the columns under the others add to a row.
    qreal underHeight() const { return underLines_ * underLineHeight(); }
    bool isUnder(int column) const { return underColumns_.contains(column); }
    void placeUnderColumns(qreal width);
    // The height of the line a column under the others takes at the foot of a row.
    qreal underLineHeight() const;
    // The room its header's name takes at the start of that line, where the
    // header row no longer shows it: the cell is read with its name.
    qreal underLabelWidth(int column) const;
    // The widths of the columns measured `widths` wide, shared out beside one
    // another within `usable` (none below its own floor in `floors`).
    QList<qreal> fitted(const QList<qreal> &widths, const QList<bool> &fixed, const QList<qreal> &floors,
                        const QList<bool> &cutFirst, qreal usable, qreal scale) const;
    std::optional<QString> selectedRowId_;
    std::optional<int> sortColumn_;
    bool sortAscending_ = true;
    std::optional<qreal> lastWidth_;
    int rowCount_ = 0;
    // Whether a sampled row has a cell with a second line.
    bool secondLines_ = false;
    // The selected row's index and the rows' height in view at the last
    // layout: a selected row that stood whole in view stays in view.
    mutable int selectedIndex_ = -1;
    int lastBodyHeight_ = -1;
    int lastRowHeight_ = kRowHeight;
    qreal dragStartWidth_ = 0;
    qreal dragStartX_ = 0;
    int dragColumn_ = -1;
    int pressedHeader_ = -1;
    int pressedRow_ = -1;
    bool pressedOnButton_ = false;
    int hoveredRow_ = -1;
    bool hoveredButton_ = false;
    int currentRow_ = -1;
    std::optional<QString> currentRowId_;
    // The cell (or header) last told as focused while the table holds the
    // focus: a refresh that leaves it where it was tells nothing again.
    QAccessible::Id toldFocus_ = 0;
    int currentColumn_ = -1;
    int currentHeader_ = -1;
    bool inHeader_ = false;
    bool resizeQueued_ = false;
    std::optional<qreal> lastTextScale_;
    QString lastFontFamily_;
    VeskTooltip *buttonTooltip_;
    VeskTooltip *cellTooltip_;
    QPoint tippedCell_{-1, -1}; // the cell (column, row) whose tooltip shows or waits
    void tipCell(int row, int column);
    mutable CellFonts cellFonts_[2]; // proportional, monospaced
    struct HeaderHeight {
        bool dorvane = false;
        qreal scale = -1;
        QString family;
        int height = -1;
    };
    mutable HeaderHeight headerHeight_;
    // Header labels shaped in the header font, kept until it changes.
    mutable VeskShapedTexts headerShaped_{200};

    std::function<QColor()> backdrop_;

    std::function<void(const QString &)> onRowTap_;
    std::function<void(const std::optional<QString> &)> onSelectedRow_;
    std::function<void(const QString &)> onDoubleTap_;
    std::function<void(int, bool)> onSort_;
};
