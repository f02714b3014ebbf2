/*
 * Builds a sub-window's frame as a column of title strip and page, with a title view that adds
 * room when glyphs overshoot the font's metrics. The public constructor runs the static build()
 * first, because the base class needs the finished body before any member exists. The private
 * constructor then hands that body to the base and keeps the pointers to title, strip and page.
 */
#include "ui/shell/VeskWindowScaffold.h"

#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// The title, with room above and below its line for glyphs that reach past
// the font's ascent or descent: at 200 % the bar of "| Ridovuvi" rose 2 px
// above the line and was cut.
class WindowTitleText : public VeskTextView {
public:
    WindowTitleText(const QString &text, const VeskTextStyle &style) : VeskTextView(text, style) {}

    QSize sizeHint() const override { return VeskTextView::sizeHint() + QSize(0, above() + below()); }
    QSize minimumSizeHint() const override { return VeskTextView::minimumSizeHint() + QSize(0, above() + below()); }
    int heightForWidth(int width) const override { return VeskTextView::heightForWidth(width) + above() + below(); }

protected:
    // Draws each line above() pixels lower than the layout puts it, into the room the three size
    // methods add. Both sides must use the same amounts, or the glyphs are cut again.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const QFont font = currentFont();
        p.setFont(font);
        p.setPen(currentColor());
        const QFontMetricsF fm(font);
        for (const Line &l : layoutLines(width()))
            p.drawText(QPointF(l.rect.left(), above() + l.rect.top() + fm.ascent()), l.text);
    }

private:
    // Bounds of the text with the baseline at y = 0, so what stands above the baseline has a
    // negative top.
    QRectF ink() const { return QFontMetricsF(currentFont()).boundingRect(text()); }
    // Whole pixels by which the text rises past the ascent, or 0 when it fits: a top of -14.2 with
    // an ascent of 13 gives ceil(1.2) = 2.
    int above() const { return std::max(0, int(std::ceil(-ink().top() - QFontMetricsF(currentFont()).ascent()))); }
    int below() const { return std::max(0, int(std::ceil(ink().bottom() - QFontMetricsF(currentFont()).descent()))); }
};
} // namespace

VeskWindowScaffold::Parts VeskWindowScaffold::build(const QString &title, QWidget *child) {
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    VeskTextOptions centred;
    centred.align = Qt::AlignCenter;
    centred.maxLines = 1;
    auto *titleText = new WindowTitleText(title, VeskText::style(VeskText::Kind::primary13, centred));
    titleText->setObjectName(QStringLiteral("windowTitleText"));
    auto *stripBody = new QWidget;
    auto *stripLayout = new QVBoxLayout(stripBody);
    stripLayout->setContentsMargins(8, 0, 8, 0);
    stripLayout->addWidget(titleText, 0, Qt::AlignCenter);
    auto *strip = new VeskScaffold(stripBody, &VeskColor::surface);
    strip->setObjectName(QStringLiteral("windowTitleStrip"));
    // 26 px, taller only when the title grows past it with the text size.
    strip->setMinimumHeight(VeskWindowScaffold::kStripHeight);
    strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(strip);
    // The page takes the stretch and so the remaining height; a null child leaves the strip alone
    // in the column.
    if (child) layout->addWidget(child, 1);
    return {body, titleText, strip};
}

VeskWindowScaffold::VeskWindowScaffold(const QString &title, QWidget *child, QWidget *parent)
    : VeskWindowScaffold(build(title, child), child, parent) {}

VeskWindowScaffold::VeskWindowScaffold(const Parts &parts, QWidget *child, QWidget *parent)
    : VeskScaffold(parts.body, &VeskColor::background, nullptr, parent), titleText_(parts.title), strip_(parts.strip),
      child_(child) {
    setObjectName(QStringLiteral("veskWindowScaffold"));
}

QString VeskWindowScaffold::title() const { return titleText_->text(); }
