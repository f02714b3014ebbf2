#include "app/pages/assetparts/AuctionStatusLabel.h"

#include "ui/widgets/containers/VeskShapedTexts.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeData.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QStaticText>

namespace {

constexpr qreal kDotGap = 8;

// A long table paints the same three words in every row it shows: each is
// shaped once per font and drawn from then on without shaping again.
QStaticText shapedStatusText(const QString &text, const QFont &font) {
    static VeskShapedTexts shaped(64);
    return shaped.get(text, font);
}

} // namespace

VeskStatusTone auctionStatusTone(const QString &status) {
    const QString word = status.toLower();
    if (word == QLatin1String("active")) return VeskStatusTone::success;
    if (word == QLatin1String("upcoming")) return VeskStatusTone::info;
    return VeskStatusTone::neutral;
}

QString auctionStatusCellValue(const QString &status) { return QStringLiteral("\u2003 ") + status; }

VeskTableCell auctionStatusCell(const QString &status) {
    VeskTableCell cell;
    cell.value = auctionStatusCellValue(status);
    cell.copyValue = status;
    const VeskStatusTone tone = auctionStatusTone(status);
    cell.paint = [status, tone](QPainter &p, const QRectF &box, const VeskThemeData &theme) {
        const qreal mid = box.center().y();
        // The dot grows with the text beside it.
        const qreal scale = VeskTheme::application().kitTextScale();
        const qreal dot = VeskStatusDot::side(scale);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(VeskStatusDot::toneColor(tone, theme.colors()));
        p.drawEllipse(QRectF(box.left(), mid - dot / 2, dot, dot));
        const VeskTextStyle style = VeskText::style(VeskText::Kind::primary13);
        const QFont font = style.font(theme, scale);
        const QFontMetricsF fm(font);
        QStaticText text = shapedStatusText(status, font);
        // The cell is measured with an em space standing for the dot and its
        // gap, which some looks' fonts draw narrower: the gap gives way
        // before the word is cut.
        const qreal x = qMax(box.left() + dot + 2, qMin(box.left() + dot + kDotGap, box.right() - text.size().width()));
        const qreal room = qMax<qreal>(0, box.right() - x);
        if (text.size().width() > room) text = shapedStatusText(fm.elidedText(status, Qt::ElideRight, room), font);
        p.setFont(font);
        p.setPen(style.resolveColor(theme, theme.colors().text));
        p.drawStaticText(QPointF(x, mid - fm.height() / 2), text);
    };
    return cell;
}

AuctionStatusLabel::AuctionStatusLabel(const QString &status, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("auctionStatusLabel"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(kDotGap));
    dot_ = new VeskStatusDot(auctionStatusTone(status), this);
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    text_ = VeskText::primary13(status);
    row->addWidget(text_, 1, Qt::AlignVCenter);
}

void AuctionStatusLabel::setStatus(const QString &status) {
    dot_->setTone(auctionStatusTone(status));
    text_->setText(status);
}

QString AuctionStatusLabel::status() const { return text_->text(); }
