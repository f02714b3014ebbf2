#pragma once

#include <QHash>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <vector>

#include "ui/frame/console/ConsoleTextWrap.h"

// Draws one console entry: the time, a chevron once a command is answered
// (a spinner until then), and the text in the monospaced font, wrapped to the
// row's width. The wrapped text is laid out once per width and only the
// lines in view are painted, so a 200 KB answer scrolls smoothly; plain ASCII
// text (most tools' answers) is wrapped by counting cells of the monospaced
// font instead of being shaped as a whole.
class ConsoleEntryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kIndent = 16;
    static constexpr int kCommandGap = 16;
    static constexpr int kIconWidth = 16;

    explicit ConsoleEntryDelegate(QWidget *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Spinner angle in degrees; the view moves it while commands wait.
    void setSpinnerAngle(int degrees) { angle_ = degrees; }
    // Forgets the layouts (the look or the font changed).
    void reset() {
        layouts_.clear();
        cells_.reset();
    }

private:
    struct Geometry {
        int top = 0;
        int timeX = 0, iconX = 0, textX = 0, textWidth = 0;
    };
    Geometry geometry(const QStyleOptionViewItem &option, const QModelIndex &index) const;
    // One entry's text wrapped to a width: counted lines, or, for text that
    // is not one cell per character, text layouts of pieces of at most
    // kPieceChars characters (a line break in the text ends a piece too), so
    // a long unbroken answer costs its length, not its length squared.
    struct Piece {
        std::shared_ptr<QTextLayout> layout;
        qreal top = 0;
    };
    struct Laid {
        QString source;
        std::vector<Piece> pieces;
        std::vector<ConsoleTextWrap::Line> lines;
        qreal lineHeight = 0;
        qreal totalHeight = 0;
    };
    static constexpr int kPieceChars = 2000;
    const Laid &layoutFor(const QString &text, int width) const;
    void drawText(QPainter *painter, const Laid &laid, QPointF at, const QRectF &clip) const;
    QFont textFont() const;
    QFont timeFont() const;

    const ConsoleTextWrap::CellFont &cells(const QFont &font) const;

    QWidget *view_;
    int angle_ = 0;
    mutable std::optional<ConsoleTextWrap::CellFont> cells_;
    mutable QHash<QPair<const void *, int>, Laid> layouts_;
};
