#pragma once

#include <QStyledItemDelegate>

// Draws one log row: a 166-pixel time column (when the row has a time) and
// the content. File rows keep one line that scrolls sideways and take their
// colours from the line's terminal escapes; process rows wrap, and a
// standard-error line carries "ERR" and the error colour. Marker rows (a
// daemon started or exited) are centred in the secondary style. Rows are
// separated by a thin line.
class LogRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Role { TimeRole = Qt::UserRole + 1, StderrRole, MarkerRole };
    enum class Kind { file, process };

    static constexpr int kTimeColumn = 166;
    static constexpr int kErrGap = 24;

    LogRowDelegate(Kind kind, QWidget *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QFont font(qreal size, bool medium = false) const;
    int contentX(const QModelIndex &index) const;

    Kind kind_;
    QWidget *view_;
};
