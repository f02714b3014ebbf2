#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskTextStyle.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <array>
#include <optional>

// A kit text: soft-wrapped, with an optional line limit and ellipsis, drawn in
// the style's font and colour resolved against the current look.
class VeskTextView : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return role_; }
    // A page's or a card's title is a heading, which a screen reader jumps
    // between; an outcome shown beside the focus is a notification (or an
    // alert, for a fault), spoken as it shows.
    void setAccessibleRole(QAccessible::Role role) { role_ = role; }
    QString accessibleText() const override {
        return accessibleWords_.isEmpty() ? text_ : accessibleWords_ + QStringLiteral(": ") + text_;
    }
    // Read after words that say what it is (an amount after its row's
    // label): its name is both, and a new text a new name.
    void setAccessibleWords(const QString &words) { accessibleWords_ = words; }
    // A text the page named (an amount named by its label) reads its text as
    // the value of that name.
    QString accessibleValueText() const override;

    VeskTextView(const QString &text, const VeskTextStyle &style, QWidget *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    const VeskTextStyle &textStyle() const { return style_; }
    void setTextStyle(const VeskTextStyle &style);

    QFont currentFont() const;
    QColor currentColor() const;

    // The drawn lines at the given width, in widget coordinates; start is
    // where the line's text begins in text() (the last line of a text cut
    // with an ellipsis shows more than that).
    struct Line {
        QString text;
        QRectF rect;
        int start = 0;
    };
    QList<Line> layoutLines(int width) const;
    // Whether the text at the given width leaves part of it unshown (past its
    // line limit, or cut with an ellipsis).
    bool isCutAt(int width) const;
    bool isCut() const { return isCutAt(width()); }

    // The whole text is the tooltip while it is cut, and no tooltip is set
    // while it shows whole: for values cut on purpose (a hash in a detail
    // line), which a person must still be able to read.
    void setTipWhileCut(bool on);

    // The text is an id (a hash, a txid, an address) on one line: where it
    // does not fit it is cut once, in its middle, so that both its ends show.
    // `whole` is the whole id when the text is a shortened form of it (its
    // two ends, or its head and dots): the cut is then taken from the whole
    // id, which is the tooltip while the label shows less of it.
    void showAsId(const QString &whole = QString());

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    // A paragraph with a run of more than this many characters without a
    // space (a ciphertext, a raw transaction) wraps anywhere: looking for a
    // word boundary in it costs time quadratic in its length and finds none.
    static constexpr int kLongRunChars = 512;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    QList<Line> computeLines(int width, bool *cut) const;
    void dropLayout();
    void updateCutTip();
    static constexpr int kKeptWidthsChars = 4096;

    QString text_;
    VeskTextStyle style_;
    // The last layouts and the size hint, so that painting and the parent's
    // layout don't lay a text out again each time. A box layout asks for the
    // height at more than one width on every pass, so a short text keeps a few
    // widths' lines; a long one only the last. Dropped when the text or the
    // style changes; the font, which follows the look, is part of the key.
    struct Laid {
        static constexpr int kWidths = 4;
        struct AtWidth {
            int width = -1;
            QList<Line> lines;
            bool cut = false;
        };
        QFont font;
        std::array<AtWidth, kWidths> at;
        int next = 0;
        std::optional<QFont> hintFont;
        QSize hint;
        int word = 0; // the widest word's width, with the hint
        // The one-paragraph text's width on one line, with the hint (-1: more
        // than one paragraph, or counted in cells).
        qreal oneLine = -1;
    };
    mutable Laid laid_;
    const Laid::AtWidth &laidAt(int width) const;
    bool tipWhileCut_ = false;
    bool id_ = false;
    QString wholeId_;
    QAccessible::Role role_ = QAccessible::StaticText;
    QString accessibleWords_;
};
