/*
 * Supplies the shared pieces of the gallery: the line that tells the last action, the framed
 * panel, and small widgets that paint theme samples and pictures. Control callbacks made by
 * galleryReports end in galleryDid, which rewrites the line registered by galleryLastActionLine;
 * until that line exists, reports are dropped. The painted widgets ask for the current theme
 * during each paint and keep no colours of their own.
 */
#include "ui/gallery/GalleryParts.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/components/CoverResizeImage.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Returns a reference, so that galleryLastActionLine can assign through it. The QPointer turns
// null when the view is deleted, so a late report finds no line instead of a dangling pointer. It
// does not own the view.
QPointer<VeskTextView> &lastAction() {
    static QPointer<VeskTextView> line;
    return line;
}
} // namespace

VeskTextView *galleryLastActionLine() {
    auto *line = VeskText::secondary13(QStringLiteral("Last action: none"));
    line->setObjectName(QStringLiteral("galleryLastAction"));
    // The newest line replaces the one before; an older one still on screen would no longer
    // change.
    lastAction() = line;
    return line;
}

void galleryDid(const QString &what) {
    // Numbered, so running the same control twice shows too.
    static int count = 0;
    // The counter moves only when there is a line to show it, so the first visible report is
    // number 1. The text is appended after arg() has run, so a "%1" in pasted text stays as it is.
    if (lastAction()) lastAction()->setText(QStringLiteral("Last action %1: ").arg(++count) + what);
}

std::function<void()> galleryReports(const QString &what) {
    // Captures a copy of the text, so the callback may outlive the caller's string.
    return [what] { galleryDid(what); };
}

GalleryPanel::GalleryPanel(const QString &title, QWidget *parent) : VeskWidget(parent) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 14);
    outer->setSpacing(10);
    VeskTextOptions bold;
    bold.bold = true;
    outer->addWidget(VeskText::primary16(title, bold));
    // Sections fill this inner layout, which keeps their spacing of 8 apart from the outer 10
    // between title and content.
    body_ = new QVBoxLayout;
    body_->setSpacing(8);
    outer->addLayout(body_);
}

void GalleryPanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const VeskThemeData &t = theme();
    t.chrome().panelDecoration(t.colors()).paint(p, rect());
}

GallerySwatch::GallerySwatch(const char *name, VeskColor::Role role, QWidget *parent)
    : VeskWidget(parent), name_(QString::fromLatin1(name)), role_(role) {}

QSize GallerySwatch::sizeHint() const {
    const QFont f = VeskText::style(VeskText::Kind::primary10).font(theme(), textScale());
    // The text starts at 20, which leaves 2 spare pixels at the right. The minimum height of 16
    // holds the box, whose outline ends there: 1.5 + 14 plus half the pen.
    return QSize(22 + QFontMetrics(f).horizontalAdvance(name_), qMax(16, QFontMetrics(f).height()));
}

void GallerySwatch::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const VeskThemeData &t = theme();
    // The half-pixel offset puts the one-pixel outline onto whole pixels.
    const QRectF box(0.5, 1.5, 14, 14);
    // A checker behind shows translucent roles as translucent.
    p.fillRect(box, Qt::white);
    p.fillRect(QRectF(box.left(), box.top(), 7, 7), Qt::lightGray);
    p.fillRect(QRectF(box.left() + 7, box.top() + 7, 7, 7), Qt::lightGray);
    // The role is a pointer to a member of VeskColor, so the swatch follows whichever palette is
    // current.
    p.fillRect(box, t.colors().*role_);
    p.setPen(QPen(t.colors().border, 1));
    p.drawRect(box);
    const VeskTextStyle s = VeskText::style(VeskText::Kind::primary10);
    p.setFont(s.font(t, textScale()));
    p.setPen(t.colors().text);
    p.drawText(QRectF(20, 0, width() - 20, height()), Qt::AlignLeft | Qt::AlignVCenter, name_);
}

GalleryChromeSample::GalleryChromeSample(Kind kind, QWidget *parent) : VeskWidget(parent), kind_(kind) {}

QSize GalleryChromeSample::sizeHint() const {
    switch (kind_) {
    // The boxes painted below end at 280.5 across and 46.5 down, so the sample fits in this size.
    case Kind::radii: return QSize(300, 48);
    case Kind::titleBar: return QSize(300, 26);
    case Kind::bevel: return QSize(300, 40);
    }
    return QSize();
}

void GalleryChromeSample::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const VeskThemeData &t = theme();
    const VeskChrome &ch = t.chrome();
    const VeskColor &c = t.colors();
    const QFont font = VeskText::style(VeskText::Kind::primary10).font(t, textScale());
    p.setFont(font);
    if (kind_ == Kind::radii) {
        const qreal radii[] = {ch.borderRadiusSmall, ch.borderRadius, ch.borderRadiusLarge};
        const char *names[] = {"small", "default", "large"};
        for (int i = 0; i < 3; ++i) {
            // A step of 96 with a width of 88 leaves gaps of 8: the boxes start at 0.5, 96.5 and
            // 192.5.
            const QRectF r(i * 96 + 0.5, 0.5, 88, 46);
            VeskBoxDecoration{c.surfaceSecondary, {}, VeskBorder::all(c.border, 1), radii[i]}.paint(p, r);
            p.setPen(c.text);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("%1 %2").arg(QLatin1String(names[i])).arg(radii[i]));
        }
    } else if (kind_ == Kind::titleBar) {
        const QRectF r(0, 0, width(), height());
        ch.titleBarDecoration(c).paint(p, r);
        // The Windows 95 title bar is navy whatever the palette: its caption is white.
        p.setPen(ch.bevel ? QColor(Qt::white) : c.text);
        p.drawText(r.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Title bar"));
    } else {
        // A look may have no bevel, so it is tested before it is dereferenced; otherwise a line of
        // text takes its place.
        if (ch.bevel) {
            VeskBoxDecoration raised{c.surface, {}, ch.bevel->raised(), 0};
            VeskBoxDecoration sunken{c.surfaceSecondary, {}, ch.bevel->sunken(), 0};
            raised.paint(p, QRectF(0, 0, 140, 36));
            sunken.paint(p, QRectF(150, 0, 140, 36));
            p.setPen(c.text);
            p.drawText(QRectF(0, 0, 140, 36), Qt::AlignCenter, QStringLiteral("raised"));
            p.drawText(QRectF(150, 0, 140, 36), Qt::AlignCenter, QStringLiteral("sunken"));
        } else {
            p.setPen(c.textSecondary);
            p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("No bevel in this look"));
        }
    }
}

GalleryCoverImage::GalleryCoverImage(const QString &file, int side, QWidget *parent)
    : VeskWidget(parent), file_(file), side_(side) {
    setFixedSize(side, side);
}

void GalleryCoverImage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The image is requested in device pixels, rounded up: a side of 45 at a ratio of 1.25 is
    // 56.25, so 57. The lower bound of 1 avoids an empty target.
    const int target = qMax(1, int(std::ceil(devicePixelRatioF() * side_)));
    const QImage img = CoverResizeImage(file_, target, target).image();
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), theme().chrome().borderRadius, theme().chrome().borderRadius);
    p.setClipPath(clip);
    CoverResizeImage::paintCover(p, QRectF(rect()), img);
}

GalleryPictureTile::GalleryPictureTile(QWidget *picture, QWidget *parent) : VeskWidget(parent) {
    auto *l = new QVBoxLayout(this);
    // The margin leaves the white ground and the border visible around the picture.
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(picture);
}

void GalleryPictureTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    VeskBoxDecoration{
        QColor(Qt::white), {}, VeskBorder::all(theme().colors().border, 1), theme().chrome().borderRadiusSmall}
        .paint(p, QRectF(rect()));
}
