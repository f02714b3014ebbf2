#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;
class VeskScrollArea;
class PaletteResultList;

// A command of the palette: its label, its category (at the row's end), an
// optional subtitle under the label, and what choosing it runs.
struct VeskCommandPaletteItem {
    QString label;
    QString category;
    std::optional<QString> subtitle;
    std::function<void()> onSelected;
};

// The searchable command list shown in a dialog: the items that pass the
// owner's filter, then, for queries of two or more characters, the owner's
// extra results. The results are computed once per change of the query;
// Up and Down move the selection round the ends, Enter or a click closes
// the dialog and then runs the chosen item. The query field has the focus.
class VeskCommandPalette : public VeskWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 500;
    static constexpr int kMaxHeight = 450;
    static constexpr int kLabelLimit = 60;

    using Filter = std::function<bool(const VeskCommandPaletteItem &, const QString &query)>;
    using ExtraResults = std::function<QList<VeskCommandPaletteItem>(const QString &query)>;

    VeskCommandPalette(QList<VeskCommandPaletteItem> items, Filter filter, ExtraResults extraResults = {},
                       QWidget *parent = nullptr);

    QLineEdit *queryField() const { return query_; }
    const QList<VeskCommandPaletteItem> &results() const { return results_; }
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    PaletteResultList *resultList() const { return list_; }
    // "No matching results" is shown instead of the list.
    bool showsNoResults() const;
    // How often the results were computed (once per change of the query).
    int searches() const { return searches_; }

    // Closes the palette's dialog, then runs the item.
    void selectResult(int index);

    // A label cut to its first 60 characters and "..." (never inside a character).
    static QString shownLabel(const QString &label);

    // Opens a palette in a themed dialog over `context`'s window; completes
    // when it closed.
    static QCoro::Task<void> open(QWidget *context, QList<VeskCommandPaletteItem> items, Filter filter,
                                  ExtraResults extraResults);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;
    void showEvent(QShowEvent *event) override;

private:
    void recompute();
    void styleQuery();

    QList<VeskCommandPaletteItem> items_;
    Filter filter_;
    ExtraResults extra_;
    QLineEdit *query_;
    VeskScrollArea *scroll_;
    PaletteResultList *list_;
    QWidget *empty_;
    QList<VeskCommandPaletteItem> results_;
    int selected_ = 0;
    int searches_ = 0;
};

// The palette's rows, painted (only those in view) rather than built as
// widgets, so a long list costs nothing to show. The row under the pointer
// becomes the selected row; a click runs it. A label cut to its row shows
// whole in the row's tooltip. A screen reader sees a list named "Results"
// whose items are the rows (label, subtitle and category), the selected one
// marked selected; it hears the selection move.
class PaletteResultList : public VeskWidget {
    Q_OBJECT
public:
    explicit PaletteResultList(VeskCommandPalette &palette);
    void reset();
    int rowAt(int y) const;
    QRect rowRect(int index) const;
    QSize sizeHint() const override;
    const VeskCommandPalette &palette() const { return palette_; }
    // The rows changed, or the selection moved.
    void announceRows();
    void announceSelection();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void themeChanged() override;

private:
    int rowHeight(int index) const;
    // Where a row's label is drawn, and the label as drawn there (cut with
    // an ellipsis when it is wider).
    QRectF labelRect(int index) const;
    QString drawnLabel(int index) const;
    void measure();

    VeskCommandPalette &palette_;
    QList<int> tops_; // top of each row, plus the end
    int plainHeight_ = 0;
    int subtitledHeight_ = 0;
};
