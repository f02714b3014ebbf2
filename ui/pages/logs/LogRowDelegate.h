#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <vector>

class QTextLayout;

// Draws one log row: a time column (when the row has a time) of 166 pixels,
// wider when the text size needs it to hold the longest time, and the
// content. File rows keep one line that scrolls sideways and take their
// colours from the line's terminal escapes; process rows wrap between words,
// and a standard-error line carries "ERR" and the error colour. Marker rows (a
// daemon started or exited) are centred in the secondary style. Rows are
// separated by a thin line.
class LogRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // HasTimeRole: whether TimeRole is not empty, without formatting it.
    enum Role { TimeRole = Qt::UserRole + 1, StderrRole, MarkerRole, HasTimeRole };
    enum class Kind { file, process };

    static constexpr int kTimeColumn = 166;
    // Room between the longest time and the content.
    static constexpr int kTimeGap = 16;
    static constexpr int kErrGap = 24;

    LogRowDelegate(Kind kind, QWidget *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // The fonts and measures of the look in use, made again only when its
    // monospaced family or text scale changed: a list may measure every row
    // again, so a row's height must come cheap.
    struct Fonts {
        // The look they were checked against (VeskTheme::revision()).
        const void *holder = nullptr;
        quint64 revision = 0;
        // Moves when the family or the scale really changed.
        int generation = 0;
        QString family;
        qreal scale = -1;
        QFont normal, medium;
        int lineHeight = 0;
        int errWidth = 0;
        int timeColumn = kTimeColumn;
        qreal cell = 0; // advance of one character; 0 when not monospaced
        // Height of a wrapped text's first line and of each further one, as
        // the painter spaces them.
        qreal firstLine = 0, lineStep = 0;
    };
    const Fonts &fonts() const;
    QFont font(qreal size, bool medium = false) const;
    int contentX(const QModelIndex &index) const;
    // The width a process row's text wraps at, and how many cells it holds.
    static int wrapWidth(int rowWidth, int contentX);
    int columns(int textWidth) const;
    // Lays the text out as a process row wraps it; answers its height.
    qreal laidOut(QTextLayout &layout, const QString &text, int textWidth) const;
    QSize measure(const QStyleOptionViewItem &option, const QModelIndex &index, int viewWidth) const;
    // Process rows keep their measured heights, row by row, for one width and
    // one look: the list asks again for every kept row (a hundred thousand and
    // more) whenever any look changes, and most often nothing changed for
    // these rows. The model's notices keep the rows in step.
    void followModel(const QAbstractItemModel *model) const;
    void forgetHeights() const { heights_.clear(); }

    Kind kind_;
    QWidget *view_;
    mutable Fonts fonts_;
    mutable std::vector<int> heights_; // 0: not measured
    mutable int heightsWidth_ = -1;
    mutable int heightsGeneration_ = -1;
    mutable QPointer<const QAbstractItemModel> followed_;
};
