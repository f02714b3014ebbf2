#include "tests/app/legibility/LegibilityAudit.h"

#include "ui/theme/VeskContrast.h"
#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/widgets/containers/VeskDetailLine.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/core/VeskElision.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/feedback/VeskTooltip.h"
#include "ui/widgets/inputs/NumericField.h"
#include "ui/widgets/inputs/VeskCheckbox.h"
#include "ui/widgets/inputs/VeskSwitch.h"
#include "ui/widgets/inputs/VeskToggle.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegion>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextEdit>
#include <QTextItem>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr QChar kEllipsis(0x2026);
// A run of this many characters with no space is an id, not a word.
constexpr qsizetype kIdRun = 24;

// An amount with its unit ("0.5000,0000 BTC", "~15000 sats", "4.0k",
// "1800 sats per unit"), a range of two ("100 - 5.0k") or a rate ("1 BTC =
// 0.000500 XYZ"); an age ("2 minutes ago") reads as one too.
bool isAmount(const QString &text) {
    static const QString one =
        QStringLiteral(R"([~≈]?\d[\d.,' ]*(?:k|M|%)?(?:\s+[A-Za-z][A-Za-z0-9]{0,11}(?:/[A-Za-z]{2,6})?){0,3})");
    static const QRegularExpression amount(QStringLiteral("^%1(?:\\s*[-–=]\\s*%1)?$").arg(one));
    return amount.match(text.trimmed()).hasMatch();
}

// One text as a widget drew it, in the widget's coordinates.
struct DrawnText {
    QString text;
    QRectF box;           // advance by ascent and descent
    QRectF ink;           // where its glyphs put ink (a "j"'s dot and tail included)
    bool clipped = false; // the widget set a clip of its own (a cell's, a strip's)
    QRectF clip;          // where the painter let it draw (empty: anywhere)
    QColor color;
    qreal opacity = 1;
    qreal pixelSize = 0;
    bool bold = false;
};

class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &) override {
        if (pm.width() * pm.height() <= 64 * 64) addPicture(r, pm.toImage());
        else addPicture(r);
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override {
        if (image.width() * image.height() <= 64 * 64) addPicture(r, image);
        else addPicture(r);
    }
    void drawPath(const QPainterPath &path) override {
        addInk(path.boundingRect());
        addFilled(path.boundingRect());
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override {
        addFilled(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawPolygon(const QPoint *points, int count, PolygonDrawMode) override {
        addFilled(QPolygonF(QPolygon(QList<QPoint>(points, points + count))).boundingRect());
    }
    void drawRects(const QRectF *rects, int count) override {
        for (int i = 0; i < count; ++i) {
            shapes |= mapped(rects[i]);
            addFilled(rects[i]);
        }
    }
    void drawRects(const QRect *rects, int count) override {
        for (int i = 0; i < count; ++i) {
            shapes |= mapped(QRectF(rects[i]));
            addFilled(QRectF(rects[i]));
        }
    }
    void drawLines(const QLineF *lines, int count) override {
        for (int i = 0; i < count; ++i) {
            shapes |= mapped(QRectF(lines[i].p1(), lines[i].p2()).normalized());
            addFilled(QRectF(lines[i].p1(), lines[i].p2()).normalized());
        }
    }
    void drawLines(const QLine *lines, int count) override {
        for (int i = 0; i < count; ++i) {
            shapes |= mapped(QRectF(lines[i].p1(), lines[i].p2()).normalized());
            addFilled(QRectF(QLineF(lines[i]).p1(), QLineF(lines[i]).p2()).normalized());
        }
    }
    void drawEllipse(const QRectF &r) override {
        dots.append(mapped(r));
        shapes |= mapped(r);
        addFilled(r);
    }
    void drawPoints(const QPointF *, int) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &p, const QTextItem &ti) override {
        QPainter *painter = this->painter();
        if (!painter) return;
        const QTransform t = painter->combinedTransform();
        DrawnText d;
        d.text = ti.text();
        // Blanks at the end of a wrapped line have no ink: they never cut.
        qreal width = ti.width();
        const QString trimmed = d.text.trimmed();
        if (!trimmed.isEmpty() && trimmed.size() < d.text.size() && d.text.back().isSpace()) {
            const QString trailing = d.text.mid(d.text.lastIndexOf(trimmed.back()) + 1);
            width = qMax<qreal>(0, width - QFontMetricsF(ti.font()).horizontalAdvance(trailing));
        }
        d.box = t.mapRect(QRectF(p.x(), p.y() - ti.ascent(), width, ti.ascent() + ti.descent()));
        // Box-drawing glyphs reach the line above and below by design.
        const bool boxDrawing = std::any_of(trimmed.cbegin(), trimmed.cend(),
                                            [](QChar c) { return c.unicode() >= 0x2500 && c.unicode() <= 0x257F; });
        const QRectF tight = QFontMetricsF(ti.font()).tightBoundingRect(trimmed);
        if (!tight.isEmpty() && !boxDrawing)
            d.ink = t.mapRect(QRectF(p.x(), p.y() + tight.top(), width, tight.height()));
        QRectF clip;
        if (painter->hasClipping()) clip = t.mapRect(painter->clipBoundingRect());
        const QRegion system = systemClip();
        if (!system.isEmpty())
            clip = clip.isEmpty() ? QRectF(system.boundingRect()) : clip.intersected(system.boundingRect());
        d.clip = clip;
        d.clipped = painter->hasClipping();
        d.color = painter->pen().color();
        d.opacity = painter->opacity();
        const QFontInfo info(ti.font());
        d.pixelSize = ti.font().pixelSize() > 0 ? ti.font().pixelSize() : info.pixelSize();
        d.bold = ti.font().weight() >= QFont::DemiBold;
        texts.append(d);
    }

    QList<DrawnText> texts;
    QRectF pictures;    // where pixmaps and images were drawn
    QRectF ink;         // the same with the outlines drawn
    QRectF shapes;      // the same with the boxes, lines and ellipses drawn
    QList<QRectF> dots; // each ellipse drawn
    // Each colour laid down apart from text, in the order drawn: a shape's
    // fill and its outline, a picture's ink.
    struct Paint {
        QRectF box;
        QColor color; // with the painter's opacity, and a hairline's coverage, in its alpha
        bool fill;    // a fill (or a picture), not an outline: what lies inside it lies on it
    };
    QList<Paint> paints;

private:
    QRectF mapped(const QRectF &r) const { return painter() ? painter()->combinedTransform().mapRect(r) : r; }
    void addPicture(const QRectF &r, const QImage &image) {
        pictures |= mapped(r);
        addInk(r);
        // A tinted icon: its most opaque pixel is its colour.
        QRgb ink = 0;
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                if (qAlpha(line[x]) > qAlpha(ink)) ink = line[x];
        }
        if (qAlpha(ink) > 0) addPaint(r, QColor::fromRgba(ink), true);
    }
    void addPaint(const QRectF &r, QColor c, bool fill) {
        if (!painter() || c.alpha() == 0) return;
        c.setAlphaF(c.alphaF() * painter()->opacity());
        paints.append({mapped(r), c, fill});
    }
    // A shape's fill, then its outline, each where it is solid.
    void addFilled(const QRectF &r) {
        QPainter *p = painter();
        if (!p) return;
        if (p->brush().style() == Qt::SolidPattern) addPaint(r, p->brush().color(), true);
        const QPen &pen = p->pen();
        if (pen.style() != Qt::NoPen && pen.brush().style() == Qt::SolidPattern) {
            // A line thinner than a pixel covers only that share of it.
            const qreal scale = p->combinedTransform().m11();
            const qreal width = (pen.widthF() <= 0 ? 1 : pen.widthF()) * (pen.isCosmetic() ? 1 : qAbs(scale));
            QColor c = pen.color();
            c.setAlphaF(c.alphaF() * std::min<qreal>(1, width));
            const qreal half = pen.widthF() / 2;
            addPaint(r.adjusted(-half, -half, half, half), c, false);
        }
    }
    void addPicture(const QRectF &r) {
        pictures |= mapped(r);
        addInk(r);
    }
    void addInk(const QRectF &r) {
        ink |= mapped(r);
        shapes |= mapped(r);
    }
};

class RecordingDevice : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : size_(size) {}
    QPaintEngine *paintEngine() const override { return &engine_; }
    RecordingEngine &engine() { return engine_; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return size_.width();
        case PdmHeight: return size_.height();
        case PdmWidthMM: return size_.width() * 254 / 960;
        case PdmHeightMM: return size_.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize size_;
    mutable RecordingEngine engine_;
};

QString pathOf(const QWidget *w) {
    QStringList parts;
    for (const QWidget *x = w; x && parts.size() < 4; x = x->parentWidget()) {
        QString n = QString::fromLatin1(x->metaObject()->className());
        if (!x->objectName().isEmpty()) n += QLatin1Char('#') + x->objectName();
        parts.prepend(n);
    }
    return parts.join(QStringLiteral(" > "));
}

bool isScrollViewport(const QWidget *w) {
    const auto *area = qobject_cast<const QAbstractScrollArea *>(w->parentWidget());
    return area && area->viewport() == w;
}

// A viewport's rectangle, open towards the sides its view can scroll to: what
// lies past an edge that cannot scroll is cut, not scrolled away.
QRectF unscrollable(const QWidget *viewport, QRectF r) {
    const auto *area = static_cast<const QAbstractScrollArea *>(viewport->parentWidget());
    constexpr qreal far = 1e6;
    // A hidden scroll bar leaves no way to the rest.
    if (area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && area->verticalScrollBar()->maximum() > 0)
        r.adjust(0, -far, 0, far);
    if (area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && area->horizontalScrollBar()->maximum() > 0)
        r.adjust(-far, 0, far, 0);
    return r;
}

// Where a widget can be seen: inside its ancestors up to the first scroll view
// (hard: a text out of that is cut), and inside every ancestor up to the
// window (a text out of that is scrolled away, not cut).
struct Clips {
    QRect hard;
    QRect scroll;
};

Clips clipsOf(const QWidget *w, const QWidget *window) {
    Clips c{w->rect(), w->rect()};
    // Past the first scroll view the content is scrolled, not cut: what lies
    // outside the view can be scrolled into it.
    bool scrolled = false;
    for (const QWidget *a = w->parentWidget(); a; a = a->parentWidget()) {
        const QRect r(w->mapFrom(a, QPoint(0, 0)), a->size());
        if (!scrolled && isScrollViewport(a)) {
            scrolled = true;
            c.hard &= unscrollable(a, r).toAlignedRect();
        }
        if (scrolled) c.scroll &= r;
        else c.hard &= r;
        if (a == window) break;
    }
    c.scroll &= c.hard;
    return c;
}

bool isControl(const QWidget *w) {
    if (qobject_cast<const VeskTextView *>(w) || qobject_cast<const QAbstractButton *>(w) ||
        qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
        qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w))
        return true;
    if (const auto *l = qobject_cast<const QLabel *>(w)) return !l->text().isEmpty();
    // The kit's own buttons, fields and tabs take focus; layout boxes don't.
    return w->focusPolicy() != Qt::NoFocus && !qobject_cast<const QAbstractScrollArea *>(w);
}

// What a person operates: buttons, fields, and the kit's focusable controls.
bool interactive(const QWidget *w) {
    if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
        qobject_cast<const QComboBox *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
        qobject_cast<const QTextEdit *>(w))
        return true;
    if (qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QScrollBar *>(w)) return false;
    if (qobject_cast<const VeskTextView *>(w) || qobject_cast<const QLabel *>(w)) return false;
    return w->focusPolicy() & Qt::TabFocus;
}

QString controlText(const QWidget *w) {
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty()) return b->text();
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    for (const VeskTextView *t : w->findChildren<VeskTextView *>())
        if (!t->text().isEmpty()) return t->text();
    return w->toolTip();
}

bool within(const QWidget *w, const QWidget *ancestor) {
    for (const QWidget *x = w; x; x = x->parentWidget())
        if (x == ancestor) return true;
    return false;
}

// How often each colour occurs in a box: a table of fixed room, quick also in
// an unoptimised build. A text's box holds a fill, the text's colour and its
// shades, a few hundred colours at most; past the table's room (a picture)
// further colours are not counted.
class ColourCounts {
public:
    void add(QRgb c, int n) {
        std::size_t i = (c * 2654435761u) >> (32 - kBits);
        while (count_[i] != 0 && colour_[i] != c) i = (i + 1) & (kSlots - 1);
        if (count_[i] == 0) {
            if (used_.size() >= kSlots * 3 / 4) return;
            colour_[i] = c;
            used_.push_back(i);
        }
        count_[i] += n;
    }
    // The most common colour and the next, with their counts (-1: none).
    void mostCommon(QRgb &best, int &bestN, QRgb &second, int &secondN) const {
        best = second = 0;
        bestN = secondN = -1;
        for (std::size_t i : used_) {
            if (count_[i] > bestN) {
                second = best, secondN = bestN;
                best = colour_[i], bestN = count_[i];
            } else if (count_[i] > secondN) {
                second = colour_[i], secondN = count_[i];
            }
        }
    }

private:
    static constexpr int kBits = 13;
    static constexpr std::size_t kSlots = std::size_t(1) << kBits;
    std::array<QRgb, kSlots> colour_{};
    std::array<int, kSlots> count_{};
    std::vector<std::size_t> used_;
};

QColor backgroundUnder(const QImage &img, const QRect &r, const QColor &fg) {
    ColourCounts counts;
    const QRect area = r & img.rect();
    // Counted by runs of one colour: a fill is mostly long runs.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = area.left(); x <= area.right();) {
            const QRgb c = line[x] | 0xFF000000u;
            const int start = x;
            while (++x <= area.right() && (line[x] | 0xFF000000u) == c) {}
            counts.add(c, x - start);
        }
    }
    QRgb best, second;
    int bestN, secondN;
    counts.mostCommon(best, bestN, second, secondN);
    // Dense bold glyphs can outnumber the fill: then the fill comes second.
    const QColor b = QColor::fromRgb(best);
    if (secondN > 0 && VeskContrast::ratio(b, VeskContrast::over(fg, b)) < 1.1) return QColor::fromRgb(second);
    return b;
}

// The texts a person can still reach with the pointer when a widget cuts its
// own: its tooltip, also its parents' (a label in a button), and the tooltip
// of the item drawn at `at` (a list's row). A name only a screen reader hears
// is out of the pointer's reach.
QStringList reachableTexts(const QWidget *w, const QPointF &at) {
    QStringList out;
    int depth = 0;
    for (const QWidget *x = w; x && depth < 4; x = x->parentWidget(), ++depth) {
        out << x->toolTip();
        for (const VeskTooltip *t : x->findChildren<VeskTooltip *>(QString(), Qt::FindDirectChildrenOnly))
            out << t->message();
    }
    // What the widget shows when the pointer rests there (a list it draws
    // itself tips a cut row's label).
    {
        auto *target = const_cast<QWidget *>(w);
        QHelpEvent help(QEvent::ToolTip, at.toPoint(), target->mapToGlobal(at.toPoint()));
        QCoreApplication::sendEvent(target, &help);
        if (QToolTip::isVisible()) out << QToolTip::text();
        QToolTip::hideText();
    }
    // An item view's row holds its whole text in its own tooltip.
    if (const auto *view = isScrollViewport(w) ? qobject_cast<const QAbstractItemView *>(w->parentWidget()) : nullptr;
        view && view->model())
        out << view->model()->data(view->indexAt(at.toPoint()), Qt::ToolTipRole).toString();
    // A table's cell or header, in the tooltip the table shows over it.
    if (const auto *table = isScrollViewport(w) ? qobject_cast<const VeskTable *>(w->parentWidget()) : nullptr) {
        // A row scrolled partly under the header is the one at the header's foot.
        const int column = table->columnAt(at);
        const bool header = at.y() < table->headerHeight();
        const int row = header ? table->rowAt(QPointF(at.x(), table->headerHeight())) : table->rowAt(at);
        out << table->cellToolTip(row, column).value_or(QString());
        if (header) out << table->headerToolTip(column).value_or(QString());
    }
    out.removeAll(QString());
    return out;
}

// Whether `kept`, the part of a text before its ellipsis, is the start of a
// longer text a person can reach.
// An id cut in the middle keeps both its ends: the whole starts with the part
// before the ellipsis and ends with the part after it.
bool wholeTextReachable(const QString &kept, const QStringList &reachable) {
    const QString shown = kept.simplified();
    const qsizetype cut = shown.indexOf(kEllipsis);
    QString head = cut < 0 ? shown : shown.left(cut);
    const QString tail = cut < 0 ? QString() : shown.mid(cut + 1);
    // The dots of an id its model cut its own way ("082b1995.…") are not its letters.
    while (head.size() > 1 && head.endsWith(u'.')) head.chop(1);
    for (const QString &r : reachable) {
        const QString whole = r.simplified();
        if (whole.contains(kEllipsis)) continue;
        if (whole.size() > shown.size() && whole.startsWith(head) && whole.endsWith(tail)) return true;
    }
    return false;
}

// The whole text of a table's Status cell cut shorter than its shortest word
// ("Act…" for "Active", which says nothing), where `box` is the cut text a
// table's viewport drew; none for any other text.
std::optional<QString> statusCutShort(const QWidget *viewport, const QRectF &box, const QString &kept) {
    const auto *table = qobject_cast<const VeskTable *>(viewport->parentWidget());
    if (!table || !table->model()) return std::nullopt;
    const int row = table->rowAt(box.center()), column = table->columnAt(box.center());
    if (row < 0 || column < 0) return std::nullopt;
    if (table->model()->headers().value(column).name != QStringLiteral("Status")) return std::nullopt;
    const QString whole = table->model()->cells(row, false).value(column).value;
    static const QRegularExpression gaps(QStringLiteral("[^\\w]+"), QRegularExpression::UseUnicodePropertiesOption);
    qsizetype shortest = whole.size();
    for (const QString &word : whole.split(gaps, Qt::SkipEmptyParts)) shortest = std::min(shortest, word.size());
    if (kept.simplified().size() >= shortest) return std::nullopt;
    return whole;
}

// The form an id's model shortened it to ("dc5f329f6a..") where a table's
// viewport drew that cell cut again (the form ends in "…", `box`); none for
// any other text.
std::optional<QString> formCutAgain(const QWidget *viewport, const QRectF &box) {
    const auto *table = qobject_cast<const VeskTable *>(viewport->parentWidget());
    if (!table || !table->model()) return std::nullopt;
    const int row = table->rowAt(box.center()), column = table->columnAt(box.center());
    if (row < 0 || column < 0) return std::nullopt;
    const VeskTableCell cell = table->model()->cells(row, false).value(column);
    if (!cell.keepsItsForm()) return std::nullopt;
    return cell.value;
}

// WCAG: text of 18 points (24 px), or 14 points bold (18.67 px), is large.
bool largeText(qreal pixelSize, bool bold) { return pixelSize >= 24 || (bold && pixelSize >= 18.6); }

// The clips of every part of a text drawn in parts (the same text in the same
// box), joined where they meet or overlap, starting from the part `d`.
QRectF joinedClip(const QList<DrawnText> &texts, const DrawnText &d) {
    QRectF joined = d.clip;
    for (bool grew = true; grew;) {
        grew = false;
        for (const DrawnText &part : texts) {
            if (part.text != d.text || part.box != d.box) continue;
            if (part.clip.isEmpty()) return QRectF(); // one part may draw anywhere
            const QRectF contained = joined.united(part.clip);
            if (contained == joined || !joined.adjusted(-1, -1, 1, 1).intersects(part.clip)) continue;
            joined = contained;
            grew = true;
        }
    }
    return joined;
}

} // namespace

namespace {
// A widget's place in its window: class and name of it and each parent, with
// its index among siblings of the same class, so that the same place is found
// again after the window was laid out anew.
QString placeOf(const QWidget *w, const QWidget *window) {
    QStringList parts;
    for (const QWidget *x = w; x && x != window; x = x->parentWidget()) {
        int index = 0;
        if (const QWidget *p = x->parentWidget())
            for (const QObject *sibling : p->children()) {
                if (sibling == x) break;
                if (sibling->metaObject() == x->metaObject()) ++index;
            }
        parts.prepend(
            QStringLiteral("%1#%2[%3]").arg(QLatin1String(x->metaObject()->className()), x->objectName()).arg(index));
    }
    return parts.join(QLatin1Char('/'));
}
} // namespace

LegibilityAudit::IconSizes LegibilityAudit::iconSizes(QWidget *window) {
    IconSizes out;
    auto small = [](const QRectF &r) { return !r.isEmpty() && r.width() <= 32 && r.height() <= 32; };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0) continue;
        const bool picture = qobject_cast<VeskSvgView *>(w);
        // A check box's box and a status dot are drawn, not pictures: all
        // that is drawn of them but their text counts.
        const bool mark = qobject_cast<VeskCheckbox *>(w) || qobject_cast<VeskStatusDot *>(w);
        // A table's cells: each status dot its rows draw.
        const bool table = isScrollViewport(w) && qobject_cast<VeskTable *>(w->parentWidget());
        // Any other widget: the pictures it draws itself (a kit control's
        // icon beside its label, a tab's icon, a dropdown's chevron).
        RecordingDevice device(w->size());
        // Only the widget itself: a button's icon view is read on its own.
        // (A mark's own drawing only: the window's fill under it is no part of it.)
        w->render(&device, QPoint(), QRegion(), mark ? QWidget::RenderFlags() : QWidget::DrawWindowBackground);
        const RecordingEngine &drew = device.engine();
        if (table) {
            int n = 0;
            for (const QRectF &dot : drew.dots)
                if (small(dot & QRectF(w->rect())))
                    out.insert(placeOf(w, window) + QStringLiteral("/dot %1").arg(++n), dot.size());
            continue;
        }
        const QRectF drawn = (mark ? drew.shapes : picture ? drew.ink : drew.pictures) & QRectF(w->rect());
        if (!small(drawn)) continue;
        out.insert(placeOf(w, window), drawn.size());
    }
    return out;
}

QList<LegibilityAudit::Finding> LegibilityAudit::iconsNotScaled(const IconSizes &before, qreal beforeScale,
                                                                const IconSizes &after, qreal afterScale) {
    QList<Finding> out;
    const qreal wanted = 1 + (afterScale / beforeScale - 1) / 2;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto was = before.constFind(it.key());
        if (was == before.cend()) continue;
        const qreal grew = std::max(it->width(), it->height()) / std::max(was->width(), was->height());
        if (grew < wanted - 0.01)
            out.append({QStringLiteral("icon scale"), QString(), it.key(),
                        QStringLiteral("%1x%2 px at %3 %, %4x%5 px at %6 %")
                            .arg(qRound(was->width()))
                            .arg(qRound(was->height()))
                            .arg(qRound(beforeScale * 100))
                            .arg(qRound(it->width()))
                            .arg(qRound(it->height()))
                            .arg(qRound(afterScale * 100))});
    }
    return out;
}

QString LegibilityAudit::Finding::line() const {
    return kind + QStringLiteral(": \"") + text + QStringLiteral("\" in ") + where +
           (detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + QLatin1Char(')'));
}

namespace {
// A widget that one of its own (or its parents') opacity effects hides: a
// loading placeholder fades the content it stands for out this way.
bool transparent(const QWidget *w, const QWidget *window) {
    for (const QWidget *a = w; a && a != window; a = a->parentWidget())
        if (auto *e = qobject_cast<QGraphicsOpacityEffect *>(a->graphicsEffect());
            e && e->isEnabled() && e->opacity() <= 0.01)
            return true;
    return false;
}

// A scroll bar that shows, and the scroll view it belongs to.
QAbstractScrollArea *areaOf(const QScrollBar *bar) {
    for (QWidget *a = bar->parentWidget(); a; a = a->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(a)) return area;
    return nullptr;
}

// What of a widget could be seen where `area`'s scroll bars lie: its
// rectangle inside its parents, with the area's viewport opened up to the
// whole area, in window coordinates.
QRect reachUnderBars(const QWidget *w, const QAbstractScrollArea *area, const QWidget *window) {
    QRect r = w->rect();
    for (const QWidget *a = w->parentWidget(); a; a = a->parentWidget()) {
        const QWidget *box = a == area->viewport() ? area : a;
        r &= QRect(w->mapFrom(box, QPoint(0, 0)), box->size());
        if (a == area->viewport()) a = area;
        if (a == window) break;
    }
    return r.translated(w->mapTo(window, QPoint(0, 0)));
}

// Whether the view can still scroll across `bar`'s direction, so that what
// lies under the bar can be brought out from under it.
bool scrollsOutFromUnder(const QScrollBar *bar, const QAbstractScrollArea *area) {
    const QScrollBar *across =
        bar->orientation() == Qt::Vertical ? area->horizontalScrollBar() : area->verticalScrollBar();
    return across && across->isVisible() && across->value() < across->maximum();
}
} // namespace

namespace {
// A control whose drawing is its meaning: a check box, a switch, a toggle, a
// status dot, or an icon that says something (it carries a name).
bool isMark(const QWidget *w) {
    if (qobject_cast<const VeskCheckbox *>(w) || qobject_cast<const VeskSwitch *>(w) ||
        qobject_cast<const VeskToggle *>(w) || qobject_cast<const VeskStatusDot *>(w))
        return true;
    return qobject_cast<const VeskSvgView *>(w) && !w->accessibleName().isEmpty();
}

// The colour most of a ring around `box` shows (in the shot's coordinates).
QColor colourAround(const QImage &shot, const QRect &box) {
    ColourCounts counts;
    const QRegion ring = QRegion(box.adjusted(-3, -3, 3, 3)) - QRegion(box.adjusted(-1, -1, 1, 1));
    for (const QRect &r : ring) {
        const QRect area = r & shot.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
            for (int x = area.left(); x <= area.right(); ++x) counts.add(line[x] | 0xFF000000u, 1);
        }
    }
    QRgb best, second;
    int bestN, secondN;
    counts.mostCommon(best, bestN, second, secondN);
    return bestN > 0 ? QColor::fromRgb(best) : QColor();
}

// What of a control's drawing reads under 3:1: its outer edge (the best of
// its outer fills and outlines) against the colour around it, and each mark
// inside it (a tick, a knob) against the fill it lies on. `at` places the
// widget in the shot.
QStringList markFaults(const QList<RecordingEngine::Paint> &paints, const QImage &shot, const QPoint &at) {
    QStringList out;
    // A paint lies on the last solid fill drawn before it that holds it with
    // a pixel to spare on every side; one held by none is part of the edge.
    QList<int> holder(paints.size(), -1);
    QRectF edge;
    for (int i = 0; i < paints.size(); ++i) {
        for (int j = i - 1; j >= 0 && holder[i] < 0; --j)
            if (paints[j].fill && paints[j].color.alphaF() >= 0.5 &&
                paints[j].box.adjusted(0.9, 0.9, -0.9, -0.9).contains(paints[i].box))
                holder[i] = j;
        if (holder[i] < 0) edge |= paints[i].box;
    }
    if (edge.isEmpty()) return out;
    const QColor outside = colourAround(shot, edge.toAlignedRect().translated(at));
    if (!outside.isValid()) return out;
    const auto over = [&](int i) {
        return holder[i] < 0 ? outside : VeskContrast::over(paints[holder[i]].color, outside);
    };
    // The best-reading paint of each place (the edge: -1, or the fill a mark
    // lies on). A line along the rim inside the box (a bevel's dark inner
    // edge on its light fill) draws the edge as well.
    const auto onRim = [&](const QRectF &r) {
        return r.left() - edge.left() <= 3 || edge.right() - r.right() <= 3 || r.top() - edge.top() <= 3 ||
               edge.bottom() - r.bottom() <= 3;
    };
    QMap<int, std::pair<double, int>> best;
    for (int i = 0; i < paints.size(); ++i) {
        const double ratio = VeskContrast::ratio(paints[i].color, over(i));
        for (const int place : {holder[i], -1}) {
            if (place == -1 && holder[i] >= 0 && !onRim(paints[i].box)) continue;
            auto it = best.find(place);
            if (it == best.end() || ratio > it->first) best[place] = {ratio, i};
        }
    }
    for (auto it = best.cbegin(); it != best.cend(); ++it) {
        const auto [ratio, i] = it.value();
        if (ratio >= VeskContrast::kNonText) continue;
        out << QStringLiteral("%1 %2 on %3: %4:1")
                   .arg(it.key() < 0 ? QStringLiteral("edge") : QStringLiteral("mark"),
                        paints[i].color.name(QColor::HexArgb), over(i).name())
                   .arg(ratio, 0, 'f', 2);
    }
    return out;
}
} // namespace

QList<LegibilityAudit::Finding> LegibilityAudit::check(QWidget *window, const QWidget *part) const {
    QList<Finding> out;
    // The window as it shows (only the part's place in it when a part is read).
    const QRect shotAt =
        part ? QRect(part->mapTo(window, QPoint(0, 0)), part->size()) & window->rect() : window->rect();
    const QImage shot = window->grab(shotAt).toImage().convertToFormat(QImage::Format_RGB32);

    // The layer each widget belongs to: the page, or one overlay entry.
    VeskOverlayHost *host = VeskOverlayHost::of(window);
    QList<QWidget *> overlayRoots, tooltips, menus;
    bool covered = false;
    for (auto kind : {VeskOverlayHost::Layer::dialog, VeskOverlayHost::Layer::menu, VeskOverlayHost::Layer::snackbar,
                      VeskOverlayHost::Layer::toast, VeskOverlayHost::Layer::tooltip}) {
        for (QWidget *l : host->layers(kind)) {
            if (!l->isVisible()) continue;
            overlayRoots.append(l);
            if (kind == VeskOverlayHost::Layer::tooltip) tooltips.append(l);
            if (kind == VeskOverlayHost::Layer::menu) menus.append(l);
            if (kind == VeskOverlayHost::Layer::dialog) covered = true;
        }
    }
    auto layerOf = [&](const QWidget *w) -> const QWidget * {
        for (const QWidget *r : overlayRoots)
            if (within(w, r)) return r;
        return nullptr;
    };
    const QWidget *focusLayer = nullptr;
    for (QWidget *l : host->layers(VeskOverlayHost::Layer::focus)) focusLayer = l;
    // What each layer covers of the window: a layer as large as the window
    // covers only where its parts lie.
    QList<QRegion> cover;
    for (const QWidget *r : overlayRoots) {
        QRegion region;
        if (r->geometry() != window->rect()) {
            region = QRegion(QRect(r->mapTo(window, QPoint(0, 0)), r->size()));
        } else {
            for (const QWidget *c : r->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (c->isVisible()) region += QRect(c->mapTo(window, QPoint(0, 0)), c->size());
        }
        cover.append(region);
    }
    // The part of a rectangle in the window that no layer above `layer` hides.
    auto uncovered = [&](const QRect &r, const QWidget *layer) {
        QRegion seen(r);
        for (qsizetype i = layer ? overlayRoots.indexOf(layer) + 1 : 0; i < overlayRoots.size(); ++i) seen -= cover[i];
        QRect largest;
        for (const QRect &part : seen)
            if (part.width() * part.height() > largest.width() * largest.height()) largest = part;
        return largest;
    };

    struct Seen {
        QWidget *w;
        QRect visible; // in window coordinates
        const QWidget *layer;
    };
    QList<Seen> controls;
    struct Text {
        QWidget *w;
        QString text;
        QRectF box; // in the widget's coordinates
    };
    QList<Text> texts;

    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0) continue;
        if (w->window() != window) continue; // a window of its own (the debug window) is read by itself
        if (focusLayer && within(w, focusLayer)) continue;
        if (transparent(w, window)) continue; // drawn at no opacity: a loading placeholder lies over it
        const Clips clips = clipsOf(w, window);
        if (clips.scroll.isEmpty()) continue; // out of sight
        const QWidget *layer = layerOf(w);
        const bool underDialog = covered && !layer;
        const QPoint origin = w->mapTo(window, QPoint(0, 0));

        if (isControl(w)) controls.append({w, clips.scroll.translated(origin), layer});
        if (part && !within(w, part)) continue; // read with the rest of the window before

        // A control that reaches past the window, or past a box that cannot
        // scroll it into view, cannot be used whole.
        if (interactive(w)) {
            const QRect whole = w->rect();
            const QRect seen = clips.hard & whole;
            if (seen.width() < whole.width() - 2 || seen.height() < whole.height() - 2) {
                const QRect at = whole.translated(origin);
                out.append({QStringLiteral("outside"), controlText(w), pathOf(w),
                            QStringLiteral("%1,%2 %3x%4, only %5x%6 of it inside the window's reach")
                                .arg(at.x())
                                .arg(at.y())
                                .arg(at.width())
                                .arg(at.height())
                                .arg(seen.width())
                                .arg(seen.height())});
            }
        }

        // Field text drawn smaller than the kit's regular field text, the
        // amount fields' included.
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)) {
            const int px = QFontInfo(w->font()).pixelSize();
            if (px < qRound(12 * textScale_)) {
                QString shown;
                if (auto *e = qobject_cast<QLineEdit *>(w))
                    shown = e->text().isEmpty() ? e->placeholderText() : e->text();
                out.append({QStringLiteral("tiny field text"), shown, pathOf(w), QStringLiteral("%1 px").arg(px)});
            }
        }

        // A kit text laid out wider or taller than it is.
        if (auto *tv = qobject_cast<VeskTextView *>(w); tv && !VeskElision::onPurpose(w)) {
            const auto lines = tv->layoutLines(tv->width());
            const bool longRun = tv->text().size() > VeskTextView::kLongRunChars;
            for (int i = 0; i + 1 < lines.size() && !longRun; ++i) {
                const QString &a = lines[i].text, &b = lines[i + 1].text;
                if (a.isEmpty() || b.isEmpty() || a.back().isSpace() || b.front().isSpace()) continue;
                // An amount broken at its separator ("0." / "0000,0000") reads as two numbers.
                const bool number = a.size() > 1 && (a.back() == QLatin1Char('.') || a.back() == QLatin1Char(',')) &&
                                    a[a.size() - 2].isDigit() && b.front().isDigit();
                if (!number && (!a.back().isLetterOrNumber() || !b.front().isLetterOrNumber())) continue;
                // An id (a hash) shown whole is one run too long for any
                // line: it can only wrap inside itself.
                const qsizetype run = a.size() - 1 - a.lastIndexOf(QLatin1Char(' ')) +
                                      (b.indexOf(QLatin1Char(' ')) < 0 ? b.size() : b.indexOf(QLatin1Char(' ')));
                if (run >= kIdRun) continue;
                // The paragraph went on without a break here: a word was split.
                out.append({QStringLiteral("cut"), tv->text(), pathOf(w),
                            QStringLiteral("broken inside a %1: \"%2\" / \"%3\"")
                                .arg(number ? QStringLiteral("number") : QStringLiteral("word"), a, b)});
                break;
            }
            if (!lines.isEmpty() && lines.last().rect.bottom() > tv->height() + 2)
                out.append({QStringLiteral("cut"), tv->text(), pathOf(w),
                            QStringLiteral("%1 lines need %2 px, it has %3")
                                .arg(lines.size())
                                .arg(qCeil(lines.last().rect.bottom()))
                                .arg(tv->height())});
        }

        // An amount (or a range of amounts) in a detail line is read whole:
        // below its label where the two do not share the line, and cut only
        // where even a whole line cannot hold it.
        if (auto *tv = qobject_cast<VeskTextView *>(w); tv && tv->isVisible() && tv->isCut() && isAmount(tv->text())) {
            const QWidget *line = w->parentWidget();
            while (line && !qobject_cast<const VeskDetailLine *>(line)) line = line->parentWidget();
            if (line && static_cast<const VeskDetailLine *>(line)->valueView() == tv &&
                tv->sizeHint().width() <= line->width())
                out.append({QStringLiteral("cut"), tv->text(), pathOf(w),
                            QStringLiteral("an amount cut in a detail line that a line of its own holds "
                                           "(%1 px of %2)")
                                .arg(tv->sizeHint().width())
                                .arg(line->width())});
        }

        RecordingDevice device(w->size());
        w->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
        const QString source = qobject_cast<VeskTextView *>(w) ? static_cast<VeskTextView *>(w)->text() : QString();
        const bool onPurpose =
            VeskElision::onPurpose(w) || (isScrollViewport(w) && VeskElision::onPurpose(w->parentWidget()));
        auto *edit = qobject_cast<QLineEdit *>(w);
        // A field's hint may be drawn past its end: Qt cuts it with an
        // ellipsis, which is read below.
        const bool hint = edit && edit->text().isEmpty();
        // A read-only value shows its start; its end may scroll out of a narrow field.
        const bool scrollsAtEnd = edit && edit->isReadOnly();
        for (const DrawnText &d : device.engine().texts) {
            const QString text = d.text.trimmed();
            if (text.isEmpty() || d.box.isEmpty()) continue;
            const bool visible = d.opacity * d.color.alphaF() > 0.05;
            if (visible) texts.append({w, text, d.box});
            if (!d.box.intersects(clips.scroll)) continue; // scrolled away
            // Wholly outside its painter's clip (a table's row scrolled under its header).
            if (d.clipped && !d.clip.isEmpty() && !d.clip.intersects(d.box)) continue;
            if (!visible) continue;
            // A scroll view's viewport scrolls what lies past it; only a clip
            // of the painter's own (a table's cell) cuts there.
            QRectF room;
            if (isScrollViewport(w)) {
                const QRectF view(w->rect());
                const bool ownClip = !d.clip.isEmpty() && d.clip != view;
                room = ownClip ? d.clip : d.box;
                // An item's clip that ends at the view's edge is where the
                // item is scrolled out of the view.
                // A cell a table paints itself that runs on past the
                // view's edge beside a scroll bar lies under that bar: the
                // right column's values under the vertical bar (wherever the
                // view is scrolled across: a person reads a value cut short
                // with no sign of it), the last row under the horizontal bar
                // once the view cannot scroll down any further.
                if (ownClip && visible) {
                    const auto *area = static_cast<const QAbstractScrollArea *>(w->parentWidget());
                    const QScrollBar *vbar = area->verticalScrollBar(), *hbar = area->horizontalScrollBar();
                    const bool vShown = vbar->isVisibleTo(window) && vbar->maximum() > vbar->minimum();
                    const bool hShown = hbar->isVisibleTo(window) && hbar->maximum() > hbar->minimum();
                    const QRectF cell = d.clip & d.box;
                    const bool right = vShown && d.box.right() > view.right() + 2 && cell.left() < view.right() - 2 &&
                                       cell.bottom() > view.top() && cell.top() < view.bottom();
                    const bool bottom = hShown && vbar->value() >= vbar->maximum() &&
                                        d.box.bottom() > view.bottom() + 2 && cell.top() < view.bottom() - 2;
                    if (right || bottom)
                        out.append({QStringLiteral("under scroll bar"), text, pathOf(w),
                                    QStringLiteral("a cell cut under the %1 scroll bar")
                                        .arg(right ? QStringLiteral("vertical") : QStringLiteral("horizontal"))});
                }
                // A row scrolled partly under a table's header is drawn
                // below it only: its text over the header's names reads as
                // neither.
                if (const auto *table = qobject_cast<const VeskTable *>(w->parentWidget()); table && visible) {
                    const qreal headerBottom = table->headerHeight() - 1;
                    const QRectF shows = (ownClip ? d.clip & d.box : d.box) & view;
                    const bool inRows = ownClip && d.clip.bottom() > headerBottom + 1;
                    if (inRows && shows.top() < headerBottom - 1 && shows.height() > 2)
                        out.append({QStringLiteral("overlap"), text, pathOf(w),
                                    QStringLiteral("a row's text drawn over the table's header (%1..%2 above %3)")
                                        .arg(qRound(shows.top()))
                                        .arg(qRound(shows.bottom()))
                                        .arg(qRound(headerBottom))});
                }
                if (ownClip) {
                    const QRectF open = unscrollable(w, view);
                    // A table's rows scroll out of view under its header.
                    const auto *table = qobject_cast<const VeskTable *>(w->parentWidget());
                    const qreal top = table ? view.top() + table->headerHeight() : view.top();
                    if (room.top() <= top) room.setTop(std::min(room.top(), open.top()));
                    if (room.bottom() >= view.bottom()) room.setBottom(std::max(room.bottom(), open.bottom()));
                    if (room.left() <= view.left()) room.setLeft(std::min(room.left(), open.left()));
                    if (room.right() >= view.right()) room.setRight(std::max(room.right(), open.right()));
                }
            } else {
                room = QRectF(clips.hard);
                if (!d.clip.isEmpty()) room &= d.clip;
            }
            // A text drawn in parts, each in its own colour and clip (a
            // progress bar's text across the fill's edge), is cut only where
            // none of its parts reaches.
            QRectF whole = room;
            if (!isScrollViewport(w) && !d.clip.isEmpty()) {
                const QRectF joined = joinedClip(device.engine().texts, d);
                whole = joined.isEmpty() ? QRectF(clips.hard) : QRectF(clips.hard) & joined;
            }
            const qreal tolY = qMax<qreal>(2, d.box.height() * 0.2);
            const bool cutX =
                !hint && (d.box.left() < whole.left() - 2 || (!scrollsAtEnd && d.box.right() > whole.right() + 2));
            const bool cutY = d.box.top() < whole.top() - tolY || d.box.bottom() > whole.bottom() + tolY;
            // A clip through the glyphs themselves ("ıust now": a "j" without
            // its dot) within the box's tolerance still cuts the text.
            const bool glyphCut = !cutY && !d.ink.isEmpty() && d.clipped && !d.clip.isEmpty() &&
                                  (d.ink.top() < whole.top() - 1 || d.ink.bottom() > whole.bottom() + 1);
            if (glyphCut)
                out.append({QStringLiteral("cut"), text, pathOf(w),
                            QStringLiteral("glyphs cut at %1..%2, their ink %3..%4")
                                .arg(qRound(whole.top()))
                                .arg(qRound(whole.bottom()))
                                .arg(qRound(d.ink.top()))
                                .arg(qRound(d.ink.bottom()))});
            if (cutX || cutY) {
                out.append({QStringLiteral("cut"), text, pathOf(w),
                            QStringLiteral("drawn %1,%2 %3x%4 in room %5,%6 %7x%8")
                                .arg(qRound(d.box.x()))
                                .arg(qRound(d.box.y()))
                                .arg(qRound(d.box.width()))
                                .arg(qRound(d.box.height()))
                                .arg(qRound(whole.x()))
                                .arg(qRound(whole.y()))
                                .arg(qRound(whole.width()))
                                .arg(qRound(whole.height()))});
            }
            // A table's cell that runs on past the view's edge ends in "…"
            // there; scrolling sideways shows it whole, and it is read there.
            // An id a table shows cut in the middle is cut as well.
            const auto *table = isScrollViewport(w) ? qobject_cast<const VeskTable *>(w->parentWidget()) : nullptr;
            // So is an id a label cut in its middle: its text holds no such part.
            const bool cutInside = !table && text.contains(kEllipsis) && !source.isEmpty() && !source.contains(text);
            const bool elided = (table ? text.contains(kEllipsis) : text.endsWith(kEllipsis) || cutInside) &&
                                !(source.trimmed().endsWith(kEllipsis) && !cutInside) &&
                                !(hint && edit->placeholderText().trimmed().endsWith(kEllipsis));
            // An id shortened to its ends ("8e308539…64f5a1b2") and then cut
            // again ("8e308539…6…") hides both ends: one cut, in its middle.
            if (text.count(kEllipsis) > 1 && text.count(kEllipsis) > source.count(kEllipsis))
                out.append({QStringLiteral("cut"), text, pathOf(w), QStringLiteral("an id cut a second time")});
            const int column = table ? table->columnAt(d.box.center()) : -1;
            const bool cutAtScrollingEdge =
                column >= 0 && table->headerCellRect(column).right() > w->width() &&
                table->horizontalScrollBar()->value() < table->horizontalScrollBar()->maximum();
            // A status (with its age) is what a person reads a row for: one
            // cut at the view's edge, whole only once the table is scrolled
            // sideways, is cut at the window's own size.
            if (statusesWholeInView_ && elided && cutAtScrollingEdge && table->model() &&
                table->model()->headers().value(column).name == QStringLiteral("Status"))
                out.append({QStringLiteral("cut"), text, pathOf(w),
                            QStringLiteral("a status cut at the view's edge, whole only when scrolled sideways")});
            if (elided && !cutAtScrollingEdge) {
                // A cut on purpose (and Qt's cut of a field's hint) still
                // leaves the whole text within reach.
                const QString kept = (text.endsWith(kEllipsis) ? text.left(text.size() - 1) : text).trimmed();
                if (!(onPurpose || hint) || kept.size() < 2)
                    out.append({QStringLiteral("cut"), text, pathOf(w), QStringLiteral("shortened with an ellipsis")});
                else if (!wholeTextReachable(kept,
                                             reachableTexts(w, (d.clip.isEmpty() ? d.box : d.clip & d.box).center())))
                    out.append({QStringLiteral("cut"), text, pathOf(w),
                                QStringLiteral("shortened with an ellipsis, its whole text in no tooltip or "
                                               "accessible name")});
                else if (const auto form = isScrollViewport(w) ? formCutAgain(w, d.box) : std::nullopt)
                    out.append({QStringLiteral("cut"), text, pathOf(w),
                                QStringLiteral("an id its model shortened to \"%1\", cut a second time").arg(*form)});
                else if (const auto whole = isScrollViewport(w) ? statusCutShort(w, d.box, kept) : std::nullopt)
                    out.append({QStringLiteral("cut"), text, pathOf(w),
                                QStringLiteral("a status cut to under its shortest word, of \"%1\"").arg(*whole)});
            }
            // Contrast with what lies under it; a disabled control is drawn
            // faded by design, and the page under a dialog is dimmed.
            if (underDialog || !w->isEnabled() || d.opacity < 0.6) continue;
            // Only what can be seen is measured: past a scroll view's edge the
            // window shows something else,
            // nor under a layer above it (an open menu).
            const QRect px = uncovered((d.box & room & QRectF(clips.scroll)).toAlignedRect().translated(origin), layer);
            if (px.width() < 2 || px.height() < 2) continue;
            QColor fg = d.color;
            fg.setAlphaF(d.color.alphaF() * d.opacity);
            const QColor bg = backgroundUnder(shot, px.translated(-shotAt.topLeft()), fg);
            const double ratio = VeskContrast::ratio(fg, bg);
            const double floor = largeText(d.pixelSize, d.bold) ? VeskContrast::kLarge : VeskContrast::kText;
            if (ratio < floor)
                out.append(
                    {QStringLiteral("contrast"), text, pathOf(w),
                     QStringLiteral("%1 on %2: %3:1").arg(fg.name(QColor::HexArgb), bg.name()).arg(ratio, 0, 'f', 2)});
        }

        // The parts of a control a person must see to know it and its state
        // (a check box's outline and tick, a switch's track and knob, a
        // status dot or icon) need 3:1 against what lies beside them.
        if (!underDialog && w->isEnabled() && isMark(w)) {
            const QRect seen = uncovered(clips.scroll.translated(origin), layer);
            if (seen.width() >= 2 && seen.height() >= 2)
                for (const QString &fault : markFaults(device.engine().paints, shot, origin - shotAt.topLeft()))
                    out.append({QStringLiteral("non-text contrast"), controlText(w), pathOf(w), fault});
        }
    }

    // Controls lying over each other in one layer (a control inside another
    // is its part, not an overlap).
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            const Seen &a = controls[i], &b = controls[j];
            if (a.layer != b.layer) continue;
            if (within(a.w, b.w) || within(b.w, a.w)) continue;
            if (part && !within(a.w, part) && !within(b.w, part)) continue;
            const QRect both = a.visible & b.visible;
            if (both.width() <= 2 || both.height() <= 2) continue;
            out.append({QStringLiteral("overlap"), pathOf(a.w) + QStringLiteral(" / ") + pathOf(b.w),
                        pathOf(a.w->parentWidget()),
                        QStringLiteral("%1x%2 px in common").arg(both.width()).arg(both.height())});
        }
    }
    // A scroll bar drawn over a control or a text hides it; one the view can
    // scroll out from under the bar is only out of view for now.
    for (QScrollBar *bar : window->findChildren<QScrollBar *>()) {
        if (!bar->isVisibleTo(window) || bar->maximum() <= bar->minimum() || bar->window() != window) continue;
        QAbstractScrollArea *area = areaOf(bar);
        if (!area || scrollsOutFromUnder(bar, area)) continue;
        const QRect barAt = clipsOf(bar, window).scroll.translated(bar->mapTo(window, QPoint(0, 0)));
        if (barAt.width() <= 0 || barAt.height() <= 0) continue;
        const QWidget *barLayer = layerOf(bar);
        auto covered = [&](QWidget *w) {
            return w != bar && !within(w, bar) && !within(bar, w) && layerOf(w) == barLayer &&
                   within(w, area->viewport());
        };
        QSet<const QWidget *> reported;
        for (const Seen &c : controls) {
            if (!interactive(c.w) || !covered(c.w)) continue;
            const QRect both = reachUnderBars(c.w, area, window) & barAt;
            if (both.width() <= 2 || both.height() <= 2) continue;
            reported.insert(c.w);
            out.append({QStringLiteral("under scroll bar"), controlText(c.w), pathOf(c.w),
                        QStringLiteral("%1x%2 px of it under the bar").arg(both.width()).arg(both.height())});
        }
        for (const Text &t : texts) {
            if (reported.contains(t.w) || !covered(t.w)) continue;
            const QRect reach = reachUnderBars(t.w, area, window);
            const QRect both = (t.box.translated(t.w->mapTo(window, QPoint(0, 0))).toAlignedRect() & reach) & barAt;
            if (both.width() <= 2 || both.height() <= 2) continue;
            reported.insert(t.w);
            out.append({QStringLiteral("under scroll bar"), t.text, pathOf(t.w),
                        QStringLiteral("%1x%2 px of it under the bar").arg(both.width()).arg(both.height())});
        }
    }
    // A toast stacked past the window's foot (or head) cannot be read: toasts
    // that do not fit wait inside the window.
    for (QWidget *layer : host->layers(VeskOverlayHost::Layer::toast)) {
        if (!layer->isVisible()) continue;
        for (QWidget *card : layer->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!card->isVisibleTo(window)) continue;
            const QRect at(card->mapTo(window, QPoint(0, 0)), card->size());
            if (at.top() >= 0 && at.bottom() < window->height()) continue;
            out.append({QStringLiteral("outside"), controlText(card), pathOf(card),
                        QStringLiteral("a toast at %1..%2 of a window %3 high")
                            .arg(at.top())
                            .arg(at.bottom())
                            .arg(window->height())});
        }
    }
    // A tooltip over an open menu hides the entries it lies on.
    for (const QWidget *t : tooltips) {
        const QRect tr(t->mapTo(window, QPoint(0, 0)), t->size());
        for (const QWidget *m : menus) {
            for (const Seen &c : controls) {
                if (c.layer != m) continue;
                const QRect both = tr & c.visible;
                if (both.width() > 2 && both.height() > 2) {
                    out.append({QStringLiteral("overlap"), QStringLiteral("tooltip / ") + pathOf(c.w), pathOf(t),
                                QStringLiteral("the tooltip covers a menu entry")});
                    break;
                }
            }
        }
    }
    return out;
}

namespace {
// The positions a scroll bar steps through, a page at a time, from its start
// to its end; the bar's own value alone when it cannot scroll.
QList<int> stopsOf(const QScrollBar *bar, Qt::ScrollBarPolicy policy) {
    if (policy == Qt::ScrollBarAlwaysOff || bar->maximum() <= bar->minimum()) return {bar->value()};
    const int step = std::max(1, bar->pageStep());
    QList<int> out;
    for (int v = bar->minimum(); v < bar->maximum(); v += step) out.append(v);
    out.append(bar->maximum());
    return out;
}

bool canScroll(const QAbstractScrollArea *a) {
    const QScrollBar *v = a->verticalScrollBar(), *h = a->horizontalScrollBar();
    return (a->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && v->maximum() > v->minimum()) ||
           (a->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && h->maximum() > h->minimum());
}

QString nameOf(const QWidget *w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}
} // namespace

int LegibilityAudit::scrollThrough(QWidget *window, const std::function<void(QWidget *, const QString &)> &read) {
    // What a person can scroll: the topmost dialog or menu, else the page.
    VeskOverlayHost *host = VeskOverlayHost::of(window);
    QList<const QWidget *> layers;
    const QWidget *top = nullptr;
    for (auto kind : {VeskOverlayHost::Layer::dialog, VeskOverlayHost::Layer::menu, VeskOverlayHost::Layer::snackbar,
                      VeskOverlayHost::Layer::toast, VeskOverlayHost::Layer::tooltip})
        for (QWidget *l : host->layers(kind)) {
            if (!l->isVisible()) continue;
            layers.append(l);
            if (kind == VeskOverlayHost::Layer::dialog || kind == VeskOverlayHost::Layer::menu) top = l;
        }
    const auto inScope = [&](const QWidget *w) {
        if (top) return within(w, top);
        return std::none_of(layers.cbegin(), layers.cend(), [&](const QWidget *l) { return within(w, l); });
    };
    // Outer views come before the views inside them.
    struct View {
        QPointer<QAbstractScrollArea> area;
        int v, h;
    };
    QList<View> views;
    for (QAbstractScrollArea *a : window->findChildren<QAbstractScrollArea *>())
        if (a->window() == window && a->isVisibleTo(window) && inScope(a) && !transparent(a, window) && canScroll(a))
            views.append({a, a->verticalScrollBar()->value(), a->horizontalScrollBar()->value()});
    const auto restore = [&] {
        for (const View &view : views)
            if (view.area) {
                view.area->verticalScrollBar()->setValue(view.v);
                view.area->horizontalScrollBar()->setValue(view.h);
            }
    };

    int read_ = 0;
    for (const View &view : views) {
        QAbstractScrollArea *area = view.area;
        if (!area || !area->isVisibleTo(window) || !canScroll(area)) continue;
        restore();
        // An inner view is brought into its outer views' sight first.
        bool moved = false;
        for (QWidget *a = area->parentWidget(); a && a != window; a = a->parentWidget())
            if (auto *outer = qobject_cast<QScrollArea *>(a)) {
                const int v = outer->verticalScrollBar()->value(), h = outer->horizontalScrollBar()->value();
                outer->ensureWidgetVisible(area, 0, 0);
                moved |= v != outer->verticalScrollBar()->value() || h != outer->horizontalScrollBar()->value();
            }
        if (clipsOf(area, window).scroll.isEmpty()) continue; // nowhere in sight
        const QString name = nameOf(area);
        const QList<int> across = stopsOf(area->horizontalScrollBar(), area->horizontalScrollBarPolicy());
        for (int v : stopsOf(area->verticalScrollBar(), area->verticalScrollBarPolicy()))
            for (int h : across) {
                if (!view.area) break;                              // the page let it go
                if (!moved && v == view.v && h == view.h) continue; // read as the window showed it
                view.area->verticalScrollBar()->setValue(v);
                view.area->horizontalScrollBar()->setValue(h);
                ++read_;
                read(view.area, QStringLiteral("%1 at %2,%3").arg(name).arg(h).arg(v));
            }
    }
    restore();
    return read_;
}
