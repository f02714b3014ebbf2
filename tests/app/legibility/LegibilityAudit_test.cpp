// The legibility audit itself, on small windows that hold one fault each:
// each kind of fault it reports is found, and its sound twin is not.
#include "tests/app/legibility/LegibilityAudit.h"

#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/widgets/containers/VeskDetailLine.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/containers/VeskTableModel.h"
#include "ui/widgets/core/VeskElision.h"
#include "ui/widgets/core/VeskOverlayHost.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskCheckbox.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// A line of text drawn in a colour on white, shortened with an ellipsis to
// the widget's width when it is too long.
class TextLine : public QWidget {
public:
    TextLine(QString text, QColor color, QWidget *parent) : QWidget(parent), text_(std::move(text)), color_(color) {
        QFont f = font();
        f.setPixelSize(13);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(color_);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text_, Qt::ElideRight, width()));
    }

private:
    QString text_;
    QColor color_;
};

// A bar filled dark on its left half and light on its right, with one text
// centred over both, drawn in parts: each part clipped to its side and in
// its own colour, as a progress bar draws its text across the fill's edge.
class SplitText : public QWidget {
public:
    SplitText(QColor onFill, std::optional<QColor> onTrack, QWidget *parent)
        : QWidget(parent), onFill_(onFill), onTrack_(onTrack) {
        QFont f = font();
        f.setPixelSize(13);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const QRect fill(0, 0, width() / 2, height()), track(width() / 2, 0, width() - width() / 2, height());
        p.fillRect(fill, QColor(0x09, 0x09, 0x0B));
        p.fillRect(track, QColor(0xF4, 0xF4, 0xF5));
        const QString text = QStringLiteral("400 / 1,000");
        for (const auto &[part, color] : {std::pair{fill, std::optional(onFill_)}, std::pair{track, onTrack_}}) {
            if (!color) continue;
            p.save();
            p.setClipRect(part);
            p.setPen(*color);
            p.drawText(rect(), Qt::AlignCenter, text);
            p.restore();
        }
    }

private:
    QColor onFill_;
    std::optional<QColor> onTrack_;
};

struct Window {
    Window() {
        root = std::make_unique<QWidget>();
        root->resize(400, 200);
        root->setAutoFillBackground(true);
        QPalette pal = root->palette();
        pal.setColor(QPalette::Window, Qt::white);
        root->setPalette(pal);
    }
    QList<LegibilityAudit::Finding> check(qreal scale = 1.0) {
        root->show();
        QCoreApplication::processEvents();
        return LegibilityAudit(scale).check(root.get());
    }
    std::unique_ptr<QWidget> root;
};

QStringList kinds(const QList<LegibilityAudit::Finding> &findings) {
    QStringList out;
    for (const auto &f : findings) out << f.kind;
    return out;
}

QString lines(const QList<LegibilityAudit::Finding> &findings) {
    QStringList out;
    for (const auto &f : findings) out << f.line();
    return out.join(u'\n');
}

const QString kLong = QStringLiteral("Block 229 · 2 minutes ago, confirmed by every node");

// A text cut on purpose is read only when its whole text is where the
// pointer is: in its tooltip. A name only a screen reader hears is not.
TEST(LegibilityAuditTest, ACutTextNeedsItsWholeTextWithinReach) {
    struct Case {
        const char *name;
        bool onPurpose;
        QString tooltip;
        QString accessibleName;
        bool found;
    };
    const Case cases[] = {
        {"cut by a layout fault", false, kLong, kLong, true},
        {"cut on purpose, nothing holds the rest", true, {}, {}, true},
        {"cut on purpose, a tooltip of another text", true, QStringLiteral("Block"), {}, true},
        {"cut on purpose, the whole text in the tooltip", true, kLong, {}, false},
        {"cut on purpose, the whole text only as its name", true, {}, kLong, true},
    };
    for (const Case &c : cases) {
        Window w;
        auto *line = new TextLine(kLong, Qt::black, w.root.get());
        line->setGeometry(10, 10, 120, 24);
        VeskElision::markOnPurpose(line, c.onPurpose);
        line->setToolTip(c.tooltip);
        line->setAccessibleName(c.accessibleName);
        const auto found = w.check();
        EXPECT_EQ(kinds(found).contains(QStringLiteral("cut")), c.found) << c.name << "\n" << qPrintable(lines(found));
    }
}

// An id a page shortened to its two ends, in a detail line too narrow for
// it: cut again at its end, it shows neither end; shown as an id it is cut
// once in its middle, its whole id in its tooltip.
TEST(LegibilityAuditTest, AnIdCutASecondTimeIsReported) {
    const QString whole = QStringLiteral("8e308539c4a1d0f7e2b6a9c3d5e8f1a2b3c4d5e6f7a8b9c0d1e2f3a4b5c664f5");
    const QString shortened = whole.left(8) + QChar(0x2026) + whole.right(8);
    for (const bool asId : {false, true}) {
        SCOPED_TRACE(asId ? "shown as an id" : "shown as text");
        Window w;
        auto *line = new VeskDetailLine(QStringLiteral("Merkle root"), shortened, {}, w.root.get());
        if (asId) line->valueView()->showAsId(whole);
        line->setGeometry(10, 10, 190, 24);
        const auto found = w.check();
        EXPECT_EQ(lines(found).contains(QStringLiteral("an id cut a second time")), !asId) << qPrintable(lines(found));
        if (asId) {
            EXPECT_FALSE(kinds(found).contains(QStringLiteral("cut"))) << qPrintable(lines(found));
        }
    }
}

// An amount in a detail line cut to stay beside its label, as an id may be,
// is read wrong ("100 - 5…" for a range up to 5.0k): it is reported
// wherever a line of its own holds it, and not where even that cannot.
TEST(LegibilityAuditTest, AnAmountCutInADetailLineIsReported) {
    struct Case {
        const char *name;
        QString value;
        bool asAmount;
        int width;
        bool found;
    };
    const Case cases[] = {
        {"a range cut beside its label", QStringLiteral("100 - 5.0k"), false, 100, true},
        {"an amount cut beside its label", QStringLiteral("0.5000,0000 BTC"), false, 130, true},
        {"an amount below its label, whole", QStringLiteral("0.5000,0000 BTC"), true, 130, false},
        {"an amount wider than the whole line", QStringLiteral("0.5000,0000 BTC"), true, 50, false},
        {"an id cut beside its label", QStringLiteral("8e308539c4a1d0f7e2b6a9c3"), false, 150, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        auto *line = new VeskDetailLine(QStringLiteral("Price"), c.value, {}, w.root.get());
        if (c.asAmount) line->keepValueWhole();
        line->setGeometry(10, 10, c.width, line->heightForWidth(c.width));
        const auto found = w.check();
        EXPECT_EQ(lines(found).contains(QStringLiteral("an amount cut in a detail line")), c.found)
            << qPrintable(lines(found));
    }
}

// A text drawn in parts across a fill's edge is whole when its parts meet,
// and each part is measured against what lies under it.
TEST(LegibilityAuditTest, ATextDrawnInPartsIsWholeAndEachPartReadsOnItsOwnFill) {
    struct Case {
        const char *name;
        QColor onFill;
        std::optional<QColor> onTrack;
        bool cut;
        bool contrast;
    };
    const Case cases[] = {
        {"light on the fill, dark on the track", Qt::white, QColor(Qt::black), false, false},
        {"dark on the dark fill too", QColor(0x71, 0x71, 0x7A), QColor(0x71, 0x71, 0x7A), false, true},
        {"the part over the track missing", Qt::white, std::nullopt, true, false},
    };
    for (const Case &c : cases) {
        Window w;
        auto *bar = new SplitText(c.onFill, c.onTrack, w.root.get());
        bar->setGeometry(10, 10, 300, 16);
        const auto found = w.check();
        EXPECT_EQ(kinds(found).contains(QStringLiteral("cut")), c.cut) << c.name << "\n" << qPrintable(lines(found));
        EXPECT_EQ(kinds(found).contains(QStringLiteral("contrast")), c.contrast) << c.name << "\n"
                                                                                 << qPrintable(lines(found));
    }
}

// A kit text too narrow for a word breaks it, and an amount too narrow for
// its digits breaks at its separator: both are cut; lines broken between
// words or after a hyphen are not.
// "Block 284 · just now" painted in a strip's cell clipped to a band around
// its line: the band shaves `shave` px off the foot of the line's box
// (ascent and descent).
class ShavedLine : public QWidget {
public:
    ShavedLine(int shave, QWidget *parent) : QWidget(parent), shave_(shave) {
        QFont f = font();
        f.setPixelSize(26);
        setFont(f);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const QFontMetricsF fm(font());
        const qreal top = (height() - fm.height()) / 2;
        p.setClipRect(QRectF(0, top, width(), fm.height() - shave_));
        p.setPen(Qt::black);
        p.drawText(QPointF(4, top + fm.ascent()), QStringLiteral("Block 284 · just now"));
    }

private:
    int shave_;
};

// A clip through the glyphs (a "j" drawn without its dot and tail) is a cut,
// though it lies within the line box's tolerance; a clip at the box is not.
TEST(LegibilityAuditTest, AGlyphCutAtItsBoxIsReported) {
    const QFontMetricsF fm([] {
        QFont f;
        f.setPixelSize(26);
        return f;
    }());
    const QRectF ink = fm.tightBoundingRect(QStringLiteral("Block 284 · just now"));
    // Shaved 2 px into the "j"'s tail (within the box's tolerance of a fifth), or at the box.
    const int intoInk = int(std::ceil(fm.descent() - ink.bottom())) + 2;
    struct Case {
        const char *name;
        int shave;
        bool found;
    };
    const Case cases[] = {{"clipped at its box", 0, false}, {"clipped through its glyphs", intoInk, true}};
    for (const Case &c : cases) {
        Window w;
        auto *line = new ShavedLine(c.shave, w.root.get());
        line->setGeometry(10, 10, 360, 60);
        const auto found = w.check();
        EXPECT_EQ(lines(found).contains(QStringLiteral("glyphs cut")), c.found) << c.name << "\n"
                                                                                << qPrintable(lines(found));
    }
}

TEST(LegibilityAuditTest, ATextBrokenInsideAWordOrANumberIsReported) {
    struct Case {
        const char *text;
        const char *narrowTo; // the view is as wide as this
        const char *firstLine;
        bool found;
    };
    const Case cases[] = {
        {"Treasury", "Treas", "Treas", true},
        {"0.0000,0000 BTC", "0000,0000", "0.", true},
        {"Current slot", "Current", "Current ", false},
        {"Read-only while", "Read-onl", "Read-", false},
        // A hash shown whole wraps inside itself: no line holds it.
        {"8e0e98c28906ce6221ab34f58f1dc665e4f7235e3ce525ba53fb909d6ea98788", "8e0e98c28906ce6221ab34f58f1d",
         "8e0e98c28906ce6221ab34f58f1d", false},
    };
    for (const Case &c : cases) {
        Window w;
        auto *view = new VeskTextView(QString::fromUtf8(c.text), VeskTextStyle{}, w.root.get());
        const QFontMetricsF fm(view->currentFont());
        view->setGeometry(10, 10, qCeil(fm.horizontalAdvance(QString::fromUtf8(c.narrowTo))) + 1, 200);
        const auto shown = view->layoutLines(view->width());
        ASSERT_GT(shown.size(), 1) << c.text;
        ASSERT_EQ(shown[0].text, QString::fromUtf8(c.firstLine)) << c.text;
        const auto found = w.check();
        bool broken = false;
        for (const auto &f : found) broken = broken || f.detail.startsWith(QStringLiteral("broken inside"));
        EXPECT_EQ(broken, c.found) << c.text << "\n" << qPrintable(lines(found));
    }
}

// A button that reaches past the window's edge, or past a box that cuts it.
TEST(LegibilityAuditTest, AControlPastTheWindowOrItsBoxIsReported) {
    struct Case {
        const char *name;
        QRect box;    // the box the button sits in, in the window
        QRect button; // in the box
        bool found;
    };
    const Case cases[] = {
        {"inside", QRect(0, 0, 400, 200), QRect(10, 10, 100, 30), false},
        {"past the window's bottom", QRect(0, 0, 400, 200), QRect(10, 180, 100, 30), true},
        {"past the window's right", QRect(0, 0, 400, 200), QRect(350, 10, 100, 30), true},
        {"cut by its box", QRect(0, 0, 200, 40), QRect(150, 5, 100, 30), true},
    };
    for (const Case &c : cases) {
        Window w;
        auto *box = new QWidget(w.root.get());
        box->setGeometry(c.box);
        auto *button = new QPushButton(QStringLiteral("Reset"), box);
        button->setGeometry(c.button);
        const auto found = w.check();
        EXPECT_EQ(kinds(found).contains(QStringLiteral("outside")), c.found) << c.name << "\n"
                                                                             << qPrintable(lines(found));
    }
}

// A toast stacked past the window's foot is reported; one inside is not.
TEST(LegibilityAuditTest, AToastPastTheWindowsFootIsReported) {
    struct Case {
        const char *name;
        int top;
        bool found;
    };
    const Case cases[] = {{"inside", 120, false}, {"past the foot", 170, true}};
    for (const Case &c : cases) {
        Window w;
        w.root->show();
        auto *layer = new QWidget;
        VeskOverlayHost::of(w.root.get())->add(layer, VeskOverlayHost::Layer::toast);
        layer->setGeometry(0, 0, 400, 260);
        auto *card = new QWidget(layer);
        card->setGeometry(60, c.top, 320, 60);
        layer->show();
        card->show();
        const auto found = w.check();
        EXPECT_EQ(lines(found).contains(QStringLiteral("a toast at")), c.found) << c.name << "\n"
                                                                                << qPrintable(lines(found));
    }
}

// A scroll view narrower than what it holds: its vertical bar lies over the
// right end of the content unless the view can scroll it out from under.
TEST(LegibilityAuditTest, AControlOrTextUnderAScrollBarIsReported) {
    struct Case {
        const char *name;
        int contentWidth; // 0: as wide as the view
        bool button;      // a button, else a text, at the content's right end
        bool scrollsAcross;
        bool found;
    };
    const Case cases[] = {
        {"a button under the bar", 260, true, false, true},
        {"a text under the bar", 260, false, false, true},
        {"a button beside the bar", 0, true, false, false},
        {"a text beside the bar", 0, false, false, false},
        {"a button the view scrolls out from under the bar", 260, true, true, false},
    };
    for (const Case &c : cases) {
        Window w;
        auto *area = new QScrollArea(w.root.get());
        area->setGeometry(10, 10, 250, 150);
        area->setWidgetResizable(true);
        area->setHorizontalScrollBarPolicy(c.scrollsAcross ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *content = new QWidget;
        content->setMinimumSize(c.contentWidth, 400);
        QWidget *end = c.button ? static_cast<QWidget *>(new QPushButton(QStringLiteral("Reset to Block"), content))
                                : new TextLine(kLong, Qt::black, content);
        end->setFixedSize(90, 30);
        area->setWidget(content);
        w.root->show();
        QCoreApplication::processEvents();
        end->move(content->width() - end->width(), 10);
        const auto found = w.check();
        EXPECT_EQ(kinds(found).contains(QStringLiteral("under scroll bar")), c.found) << c.name << "\n"
                                                                                      << qPrintable(lines(found));
    }
}

// A table of `rows` rows whose four columns of text are wider together than
// a view of 300 px. With `whole`, its last column paints its value itself,
// whole, wherever its cell ends (as a page's own cell painter may).
class WideRows : public VeskTableModel {
public:
    WideRows(int rows, bool whole) : rows_(rows), whole_(whole) {}
    QList<VeskTableHeaderCell> headers() const override {
        return {
            {QStringLiteral("Name")}, {QStringLiteral("Hash")}, {QStringLiteral("Amount")}, {QStringLiteral("Status")}};
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
    QList<VeskTableCell> cells(int row, bool) const override {
        return {VeskTableCell::ofText(QStringLiteral("Gold Standard Reserve %1").arg(row)),
                VeskTableCell::ofText(QStringLiteral("145293c5a4dd0f7e")),
                VeskTableCell::ofText(QStringLiteral("1000"), Qt::AlignRight), status()};
    }
    QString rowId(int row) const override { return QString::number(row); }

private:
    VeskTableCell status() const {
        VeskTableCell cell = VeskTableCell::ofText(QStringLiteral("Block 232 · 11 minutes ago"));
        if (whole_)
            cell.paint = [text = cell.value](QPainter &p, const QRectF &box, const VeskThemeData &) {
                p.drawText(QPointF(box.left(), box.center().y() + 4), text);
            };
        return cell;
    }
    int rows_;
    bool whole_;
};

// The cells a table paints itself, not only the widgets of a scroll view:
// a value that runs on under the table's own vertical bar is reported (as
// the view opens and scrolled across); the table's own text cells end in
// "…" at the view's edge instead, or fit the view, and with no vertical bar
// a value only scrolls out of the view.
TEST(LegibilityAuditTest, ACellUnderATablesOwnScrollBarIsReported) {
    struct Case {
        const char *name;
        int rows;
        bool whole;
        bool fit;
        bool found;
    };
    const Case cases[] = {
        {"twelve rows, the last value painted whole under the bar", 12, true, false, true},
        {"twelve rows, the last value cut with an ellipsis at the edge", 12, false, false, false},
        {"twelve rows fitted to the view", 12, false, true, false},
        {"two rows, no vertical bar", 2, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.root->resize(340, 320);
        auto *model = new WideRows(c.rows, c.whole);
        VeskTableOptions options;
        options.fitToView = c.fit;
        auto *table = new VeskTable(model, options, w.root.get());
        model->setParent(table);
        table->setGeometry(10, 10, 300, 300);
        w.root->show();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QList<LegibilityAudit::Finding> found = w.check();
        LegibilityAudit::scrollThrough(w.root.get(), [&](QWidget *view, const QString &) {
            QCoreApplication::processEvents();
            found += LegibilityAudit(1.0).check(w.root.get(), view);
        });
        EXPECT_EQ(kinds(found).contains(QStringLiteral("under scroll bar")), c.found) << qPrintable(lines(found));
        EXPECT_FALSE(kinds(found).contains(QStringLiteral("cut"))) << qPrintable(lines(found));
    }
}

// A long id beside a short status, in a table narrower than both.
class IdAndStatus : public VeskTableModel {
public:
    IdAndStatus(QString statusHeader, QString status, bool cutId)
        : statusHeader_(std::move(statusHeader)), status_(std::move(status)), cutId_(cutId) {}
    QList<VeskTableHeaderCell> headers() const override {
        VeskTableHeaderCell id{QStringLiteral("Auction ID")};
        id.cutFirst = cutId_;
        return {id, {statusHeader_}};
    }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
    QList<VeskTableCell> cells(int, bool) const override {
        VeskTableCell id = VeskTableCell::ofText(QStringLiteral("7f3ca8c840c07f2f37c2b729d0a45bc0ee2078e"));
        id.monospace = true;
        return {id, VeskTableCell::ofText(status_)};
    }
    QString rowId(int row) const override { return QString::number(row); }

private:
    QString statusHeader_, status_;
    bool cutId_;
};

// A Status cell cut to under its shortest word ("Upc…" for "Upcoming")
// says nothing even with its whole text in a tooltip; a status cut after its
// first words, another column's word cut short, a status kept whole while
// the id gives the width, or one cut at the view's edge only until the table
// scrolls sideways (where it is read whole) are sound.
TEST(LegibilityAuditTest, AStatusCutToUnderItsShortestWordIsReported) {
    struct Case {
        const char *name;
        QString header;
        QString status;
        bool cutId;
        int width;
        bool found;
    };
    const Case cases[] = {
        {"one word cut to letters", QStringLiteral("Status"), QStringLiteral("Upcoming"), false, 150, true},
        {"the id gives its width instead", QStringLiteral("Status"), QStringLiteral("Upcoming"), true, 150, false},
        {"cut after its first words", QStringLiteral("Status"), QStringLiteral("Block 232 · 11 minutes ago"), false,
         150, false},
        {"not a status", QStringLiteral("Kind"), QStringLiteral("Upcoming"), false, 150, false},
        {"cut at the view's edge until it scrolls", QStringLiteral("Status"), QStringLiteral("Upcoming"), true, 125,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        auto *model = new IdAndStatus(c.header, c.status, c.cutId);
        VeskTableOptions options;
        options.fitToView = true;
        auto *table = new VeskTable(model, options, w.root.get());
        model->setParent(table);
        table->setGeometry(10, 10, c.width, 160);
        QList<LegibilityAudit::Finding> found = w.check();
        LegibilityAudit::scrollThrough(w.root.get(), [&](QWidget *view, const QString &) {
            QCoreApplication::processEvents();
            found += LegibilityAudit(1.0).check(w.root.get(), view);
        });
        EXPECT_EQ(lines(found).contains(QStringLiteral("under its shortest word")), c.found)
            << qPrintable(lines(found));
        if (!c.found) {
            EXPECT_FALSE(kinds(found).contains(QStringLiteral("cut"))) << qPrintable(lines(found));
        }
    }
}

// At the window's own size a status cut at the view's edge, whole only once
// the table scrolls sideways, is reported; a status kept whole in view is not.
TEST(LegibilityAuditTest, AStatusCutAtTheViewsEdgeIsReportedWhereStatusesShowWholeInView) {
    struct Case {
        const char *name;
        int width;
        bool found;
    };
    const Case cases[] = {
        {"cut at the view's edge until it scrolls", 125, true},
        {"whole in view, the id giving the width", 150, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        auto *model = new IdAndStatus(QStringLiteral("Status"), QStringLiteral("Upcoming"), true);
        VeskTableOptions options;
        options.fitToView = true;
        auto *table = new VeskTable(model, options, w.root.get());
        model->setParent(table);
        table->setGeometry(10, 10, c.width, 160);
        w.root->show();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        LegibilityAudit audit(1.0);
        audit.setStatusesWholeInView(true);
        const QList<LegibilityAudit::Finding> found = audit.check(w.root.get());
        EXPECT_EQ(lines(found).contains(QStringLiteral("a status cut at the view's edge")), c.found)
            << qPrintable(lines(found));
    }
}

// Rows of one cell whose text a page paints itself, clipped either within
// the table's own clip or to its cell alone (as the kit once clipped its
// cells, so that a row scrolled partly under the header drew over it).
class OwnPaintedRows : public VeskTableModel {
public:
    explicit OwnPaintedRows(bool cellAlone) : cellAlone_(cellAlone) {}
    QList<VeskTableHeaderCell> headers() const override { return {{QStringLiteral("Transaction")}}; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 20; }
    QList<VeskTableCell> cells(int row, bool) const override {
        VeskTableCell cell = VeskTableCell::ofText(QStringLiteral("Deposit %1").arg(row));
        cell.paint = [text = cell.value, alone = cellAlone_](QPainter &p, const QRectF &box, const VeskThemeData &) {
            if (alone) p.setClipRect(box);
            p.setPen(Qt::black);
            p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        };
        return {cell};
    }
    QString rowId(int row) const override { return QString::number(row); }

private:
    bool cellAlone_;
};

// A row's text drawn over the table's header is reported; the same row
// scrolled to a row's edge, or drawn within the table's clip, is sound.
TEST(LegibilityAuditTest, ARowDrawnOverTheTablesHeaderIsReported) {
    struct Case {
        const char *name;
        bool cellAlone;
        qreal rowsScrolled;
        bool found;
    };
    const Case cases[] = {
        {"clipped to its cell alone, scrolled by half a row", true, 2.5, true},
        {"clipped to its cell alone, scrolled to a row", true, 2, false},
        {"within the table's clip, scrolled by half a row", false, 2.5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        auto *model = new OwnPaintedRows(c.cellAlone);
        auto *table = new VeskTable(model, {}, w.root.get());
        model->setParent(table);
        table->setGeometry(10, 10, 300, 180);
        w.root->show();
        QCoreApplication::processEvents();
        table->verticalScrollBar()->setValue(qRound(c.rowsScrolled * table->rowHeight()));
        const auto found = w.check();
        EXPECT_EQ(lines(found).contains(QStringLiteral("over the table's header")), c.found)
            << qPrintable(lines(found));
    }
}

// A page taller (or wider) than its window, with one fault where only
// scrolling shows it: below the fold, past the right side, or far down a list
// that lies below the page's own fold. The window as it opens shows none of
// it; stepping each scroll view through its range finds it, and puts each
// view back where it was. A sound text there is read and found sound.
TEST(LegibilityAuditTest, AFaultOnlyScrollingShowsIsFoundByScrollingThroughEachView) {
    struct Case {
        const char *name;
        const char *kind; // the fault, or nullptr for a sound text
        bool across;      // the page scrolls sideways, the fault at its right end
        bool nested;      // the fault far down a list below the page's fold
    };
    const Case cases[] = {
        {"a text under 4.5:1 below the fold", "contrast", false, false},
        {"a text cut with an ellipsis below the fold", "cut", false, false},
        {"two buttons over each other below the fold", "overlap", false, false},
        {"a text under 4.5:1 past the right side", "contrast", true, false},
        {"a cut text far down a list below the page's fold", "cut", false, true},
        {"a sound text below the fold", nullptr, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        auto *page = new QScrollArea(w.root.get());
        page->setGeometry(0, 0, 400, 200);
        auto *content = new QWidget;
        content->resize(c.across ? 1200 : 380, c.across ? 180 : 900);
        QWidget *holder = content;
        QPoint at = c.across ? QPoint(1000, 60) : QPoint(10, 700);
        if (c.nested) {
            auto *list = new QScrollArea(content);
            list->setGeometry(10, 600, 360, 150);
            holder = new QWidget;
            holder->resize(340, 1000);
            list->setWidget(holder);
            at = QPoint(10, 800);
        }
        if (c.kind == QLatin1String("overlap")) {
            (new QPushButton(QStringLiteral("Cancel"), holder))->setGeometry(QRect(at, QSize(100, 30)));
            (new QPushButton(QStringLiteral("Delete"), holder))->setGeometry(QRect(at + QPoint(80, 0), QSize(100, 30)));
        } else {
            const bool faint = c.kind == QLatin1String("contrast");
            const bool cut = c.kind == QLatin1String("cut");
            auto *line = new TextLine(cut ? kLong : QStringLiteral("Unconfirmed"),
                                      QColor::fromRgb(faint ? 0xFF9A9A9A : 0xFF333333), holder);
            line->setGeometry(QRect(at, QSize(cut ? 120 : 180, 24)));
        }
        page->setWidget(content);

        EXPECT_TRUE(w.check().isEmpty()) << "the window as it opens shows nothing of it\n"
                                         << qPrintable(lines(w.check()));
        QList<LegibilityAudit::Finding> found;
        const int read = LegibilityAudit::scrollThrough(w.root.get(), [&](QWidget *view, const QString &) {
            QCoreApplication::processEvents();
            found += LegibilityAudit(1.0).check(w.root.get(), view);
        });
        EXPECT_GE(read, c.across ? 2 : 4) << "each view stepped to its end";
        if (c.kind) EXPECT_TRUE(kinds(found).contains(QLatin1String(c.kind))) << qPrintable(lines(found));
        else EXPECT_TRUE(found.isEmpty()) << qPrintable(lines(found));
        for (QScrollArea *area : w.root->findChildren<QScrollArea *>()) {
            EXPECT_EQ(area->verticalScrollBar()->value(), 0) << "put back";
            EXPECT_EQ(area->horizontalScrollBar()->value(), 0) << "put back";
        }
    }
}

TEST(LegibilityAuditTest, TwoControlsOverEachOtherAreReported) {
    for (const int gap : {-20, 8}) {
        Window w;
        auto *a = new QPushButton(QStringLiteral("Cancel"), w.root.get());
        a->setGeometry(10, 10, 100, 30);
        auto *b = new QPushButton(QStringLiteral("Delete"), w.root.get());
        b->setGeometry(110 + gap, 10, 100, 30);
        const auto found = w.check();
        EXPECT_EQ(kinds(found).contains(QStringLiteral("overlap")), gap < 0) << gap << "\n" << qPrintable(lines(found));
    }
}

// Body text needs 4.5:1 against what lies under it: #777777 on white is
// 4.48:1, #767676 4.54:1 (#71717A on #27272A, the Vesk dark tabs, 3.1:1).
TEST(LegibilityAuditTest, TextUnderFourAndAHalfToOneIsReported) {
    struct Case {
        QRgb color;
        bool found;
    };
    for (const Case c : {Case{0xFF777777, true}, Case{0xFF767676, false}, Case{0xFF9A9A9A, true}}) {
        Window w;
        auto *line = new TextLine(QStringLiteral("Unconfirmed"), QColor::fromRgb(c.color), w.root.get());
        line->setGeometry(10, 10, 200, 24);
        const auto found = w.check();
        EXPECT_EQ(kinds(found).contains(QStringLiteral("contrast")), c.found)
            << QColor::fromRgb(c.color).name().toStdString() << "\n"
            << qPrintable(lines(found));
    }
}

// A white title is measured against what lies under it where it can be
// seen: a menu open over part of it hides that part, and the rest, on its
// dark bar, reads well; with the menu over all of it nothing is measured.
TEST(LegibilityAuditTest, ATextPartlyUnderAnOpenMenuIsMeasuredWhereItShows) {
    struct Case {
        const char *name;
        QRect menu;
    };
    const Case cases[] = {
        {"no menu", QRect()},
        {"a menu over its start", QRect(0, 0, 90, 80)},
        {"a menu over all of it", QRect(0, 0, 300, 80)},
    };
    for (const Case &c : cases) {
        Window w;
        auto *bar = new QWidget(w.root.get());
        bar->setGeometry(10, 10, 240, 30);
        bar->setAutoFillBackground(true);
        QPalette dark = bar->palette();
        dark.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
        bar->setPalette(dark);
        auto *title = new QLabel(QStringLiteral("Deposit from Parent Chain"), bar);
        title->setGeometry(4, 3, 230, 24);
        QPalette white = title->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        title->setPalette(white);
        if (!c.menu.isNull()) {
            // A panel of the look's grey, on which the white title would read 1.8:1.
            auto *menu = new QWidget;
            menu->setAutoFillBackground(true);
            QPalette grey = menu->palette();
            grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
            menu->setPalette(grey);
            menu->setGeometry(c.menu);
            VeskOverlayHost::of(w.root.get())->add(menu, VeskOverlayHost::Layer::menu);
        }
        const auto found = w.check();
        EXPECT_FALSE(kinds(found).contains(QStringLiteral("contrast"))) << c.name << "\n" << qPrintable(lines(found));
    }
    // Its twin: the same white title on the grey, with no bar, is reported.
    Window w;
    auto *title = new QLabel(QStringLiteral("Deposit from Parent Chain"), w.root.get());
    title->setGeometry(14, 13, 230, 24);
    w.root->setPalette(QPalette(QColor(0xC0, 0xC0, 0xC0)));
    QPalette white = title->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(white);
    EXPECT_TRUE(kinds(w.check()).contains(QStringLiteral("contrast")));
}

// An icon that keeps its size while the text doubles is reported; one that
// grows with it, and a large picture, are not.
TEST(LegibilityAuditTest, AnIconThatKeepsItsSizeWhileTheTextGrowsIsReported) {
    Window w;
    auto *fixed = new VeskSvgView(VeskSvgAsset::bell, Qt::black, false, QSizeF(16, 16), w.root.get());
    fixed->setObjectName(QStringLiteral("fixed"));
    fixed->setGeometry(10, 10, 16, 16);
    auto *growing = new VeskSvgView(VeskSvgAsset::settings, Qt::black, false, QSizeF(16, 16), w.root.get());
    growing->setObjectName(QStringLiteral("growing"));
    growing->setGeometry(40, 10, 16, 16);
    w.root->show();
    QCoreApplication::processEvents();
    const LegibilityAudit::IconSizes before = LegibilityAudit::iconSizes(w.root.get());
    ASSERT_EQ(before.size(), 2);

    delete growing;
    QCoreApplication::processEvents();
    growing = new VeskSvgView(VeskSvgAsset::settings, Qt::black, false, QSizeF(32, 32), w.root.get());
    growing->setObjectName(QStringLiteral("growing"));
    growing->setGeometry(40, 10, 32, 32);
    growing->show();
    QCoreApplication::processEvents();
    const auto found = LegibilityAudit::iconsNotScaled(before, 1.0, LegibilityAudit::iconSizes(w.root.get()), 2.0);
    ASSERT_EQ(found.size(), 1) << qPrintable(lines(found));
    EXPECT_EQ(found.first().kind, "icon scale");
    EXPECT_TRUE(found.first().where.contains(QStringLiteral("fixed"))) << qPrintable(found.first().line());
}

// A check box drawn as the kit draws it: a box of `fill` with an outline
// (half a pixel wide: it covers half of each pixel it crosses), or a tick on
// a filled box, on the window's own colour.
class PaintedCheckbox : public VeskCheckbox {
public:
    PaintedCheckbox(QColor fill, QColor outline, std::optional<QColor> tick, QWidget *parent, qreal outlineWidth = 0.5)
        : VeskCheckbox(tick.has_value(), {}, QStringLiteral("Wipe the wallet"), parent), fill_(fill), outline_(outline),
          tick_(tick), width_(outlineWidth) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, 2, 16, 16);
        p.setPen(Qt::NoPen);
        p.setBrush(fill_);
        p.drawRoundedRect(box, 4, 4);
        if (outline_.alpha() > 0) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(outline_, width_));
            p.drawRoundedRect(box.adjusted(width_ / 2, width_ / 2, -width_ / 2, -width_ / 2), 4, 4);
        }
        if (tick_) VeskSvg::paint(p, box.adjusted(1, 1, -1, -1), VeskSvgAsset::check, *tick_);
        // The label reads on either window.
        p.setPen(fill_.lightness() < 128 && !tick_ ? Qt::white : Qt::black);
        p.drawText(QPointF(24, 14), label());
    }

private:
    QColor fill_, outline_;
    std::optional<QColor> tick_;
    qreal width_;
};

// A status dot of one colour.
class PaintedDot : public VeskStatusDot {
public:
    PaintedDot(QColor color, QWidget *parent) : VeskStatusDot(VeskStatusTone::success, parent), color_(color) {
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(QRectF(rect()));
    }

private:
    QColor color_;
};

// The parts of a control a person must see need 3:1: a check box's edge (its
// outline or its fill) against the window, its tick against its fill, a
// status dot against the window; an outline thinner than a pixel as it shows,
// blended into what lies under it. The unchecked box of Dorvane v2 dark (an
// outline of #212121 on #1C1C1C, 1.1:1) and a nearly white dot on white are
// reported; their sound twins are not.
TEST(LegibilityAuditTest, AControlOrStatusMarkUnderThreeToOneIsReported) {
    struct Case {
        const char *name;
        QColor window;
        std::function<QWidget *(QWidget *)> make;
        bool found;
    };
    const QColor dark(0x1C, 0x1C, 0x1C), white(Qt::white);
    const Case cases[] = {
        {"an outline of 1.1:1 on a box of the window's colour", dark,
         [&](QWidget *w) { return new PaintedCheckbox(dark, QColor(0x21, 0x21, 0x21), std::nullopt, w); }, true},
        {"the same outline half a pixel wide, 1.9:1 as it shows", dark,
         [&](QWidget *w) { return new PaintedCheckbox(dark, QColor(0x70, 0x70, 0x70), std::nullopt, w); }, true},
        {"an outline of 3.3:1 a pixel wide on a box of the window's colour", dark,
         [&](QWidget *w) { return new PaintedCheckbox(dark, QColor(0x70, 0x70, 0x70), std::nullopt, w, 1); }, false},
        {"an outline of 1.1:1 on white", white,
         [&](QWidget *w) { return new PaintedCheckbox(white, QColor(0xF4, 0xF4, 0xF6), std::nullopt, w); }, true},
        {"no outline, a dark fill on white", white,
         [&](QWidget *w) { return new PaintedCheckbox(QColor(0x09, 0x09, 0x0B), Qt::transparent, white, w); }, false},
        {"a tick of 1.2:1 on its fill", white,
         [&](QWidget *w) {
             return new PaintedCheckbox(QColor(0x09, 0x09, 0x0B), Qt::transparent, QColor(0x1A, 0x1A, 0x1A), w);
         },
         true},
        {"a dot of #FFEFDD on white", white, [&](QWidget *w) { return new PaintedDot(QColor(0xFF, 0xEF, 0xDD), w); },
         true},
        {"a dot of #1E7A12 on white", white, [&](QWidget *w) { return new PaintedDot(QColor(0x1E, 0x7A, 0x12), w); },
         false},
    };
    for (const Case &c : cases) {
        Window w;
        w.root->setPalette(QPalette(c.window));
        QWidget *control = c.make(w.root.get());
        control->setGeometry(20, 20, 160, 20);
        if (qobject_cast<VeskStatusDot *>(control)) control->move(20, 20);
        const auto found = w.check();
        EXPECT_EQ(kinds(found).contains(QStringLiteral("non-text contrast")), c.found) << c.name << "\n"
                                                                                       << qPrintable(lines(found));
        EXPECT_FALSE(kinds(found).contains(QStringLiteral("contrast"))) << c.name << "\n" << qPrintable(lines(found));
    }
}

// A check box whose box is drawn `side` px wide, beside its label.
class SizedCheckbox : public VeskCheckbox {
public:
    SizedCheckbox(qreal side, QWidget *parent)
        : VeskCheckbox(true, {}, QStringLiteral("Encryption"), parent), side_(side) {}
    qreal side_;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(0, 0, side_, side_), 4, 4);
        p.drawText(QPointF(side_ + 8, 14), label());
    }
};

// A status dot drawn `side` px wide.
class SizedDot : public VeskStatusDot {
public:
    SizedDot(qreal side, QWidget *parent) : VeskStatusDot(VeskStatusTone::success, parent), side_(side) {
        setFixedSize(32, 32);
    }
    qreal side_;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setBrush(Qt::green);
        p.drawEllipse(QRectF(0, 0, side_, side_));
    }
};

// A control that paints its own icon `side` px wide beside its label, as a
// tab or a button does.
class SizedIconControl : public QWidget {
public:
    SizedIconControl(qreal side, QWidget *parent) : QWidget(parent), side_(side) { setFixedSize(120, 32); }
    qreal side_;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.drawText(QPointF(0, 14), QStringLiteral("Peers"));
        VeskSvg::paint(p, QRectF(60, 0, side_, side_), VeskSvgAsset::iconPeers, Qt::black);
    }
};

// A table of two rows whose status cells draw a dot `side` px wide.
class DotRows : public VeskTableModel {
public:
    qreal side = 7;
    QList<VeskTableHeaderCell> headers() const override { return {{QStringLiteral("Status")}}; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }
    QList<VeskTableCell> cells(int, bool) const override {
        VeskTableCell cell;
        cell.value = QStringLiteral("Active");
        cell.paint = [d = side](QPainter &p, const QRectF &box, const VeskThemeData &) {
            p.setBrush(Qt::green);
            p.drawEllipse(QRectF(box.left(), box.center().y() - d / 2, d, d));
            p.drawText(box.adjusted(d + 8, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Active"));
        };
        return {cell};
    }
    QString rowId(int row) const override { return QString::number(row); }
    void grow(qreal to) {
        beginResetModel();
        side = to;
        endResetModel();
    }
};

// A check box's box and a status dot, on their own or in a table's rows, and
// an icon a control paints itself, are icons too: those that keep their size
// while the text doubles are reported, those that grow with it are not.
TEST(LegibilityAuditTest, CheckBoxesAndStatusDotsThatKeepTheirSizeAreReported) {
    struct Mark {
        const char *what;
        qreal side; // at 100 %
        // Makes one into the window, drawn `side` px; answers how to grow it.
        std::function<std::function<void(qreal)>(QWidget *window, const QString &name, qreal side)> make;
    };
    const Mark marks[] = {
        {"check box", 16,
         [](QWidget *window, const QString &name, qreal side) -> std::function<void(qreal)> {
             auto *box = new SizedCheckbox(side, window);
             box->setObjectName(name);
             box->setGeometry(10, name == "fixed" ? 10 : 60, 200, 40);
             return [box](qreal to) {
                 box->side_ = to;
                 box->update();
             };
         }},
        {"status dot", 7,
         [](QWidget *window, const QString &name, qreal side) -> std::function<void(qreal)> {
             auto *dot = new SizedDot(side, window);
             dot->setObjectName(name);
             dot->move(10, name == "fixed" ? 10 : 60);
             return [dot](qreal to) {
                 dot->side_ = to;
                 dot->update();
             };
         }},
        {"status dot in a table", 7,
         [](QWidget *window, const QString &name, qreal side) -> std::function<void(qreal)> {
             auto *model = new DotRows;
             model->side = side;
             auto *table = new VeskTable(model, {}, window);
             model->setParent(table);
             table->setObjectName(name);
             table->setGeometry(name == "fixed" ? 10 : 200, 10, 180, 180);
             return [model](qreal to) { model->grow(to); };
         }},
        {"icon a control paints", 13,
         [](QWidget *window, const QString &name, qreal side) -> std::function<void(qreal)> {
             auto *control = new SizedIconControl(side, window);
             control->setObjectName(name);
             control->move(10, name == "fixed" ? 10 : 60);
             return [control](qreal to) {
                 control->side_ = to;
                 control->update();
             };
         }},
    };
    for (const Mark &mark : marks) {
        SCOPED_TRACE(mark.what);
        Window w;
        const qreal side = mark.side;
        mark.make(w.root.get(), QStringLiteral("fixed"), side);
        const auto grow = mark.make(w.root.get(), QStringLiteral("growing"), side);
        w.root->show();
        QCoreApplication::processEvents();
        const LegibilityAudit::IconSizes before = LegibilityAudit::iconSizes(w.root.get());
        ASSERT_GE(before.size(), 2) << "both read";

        grow(2 * side);
        QCoreApplication::processEvents();
        const auto found = LegibilityAudit::iconsNotScaled(before, 1.0, LegibilityAudit::iconSizes(w.root.get()), 2.0);
        ASSERT_FALSE(found.isEmpty());
        for (const auto &f : found) {
            EXPECT_EQ(f.kind, "icon scale");
            EXPECT_TRUE(f.where.contains(QStringLiteral("fixed"))) << qPrintable(f.line());
        }
    }
}

} // namespace
