/*
 * Lays out the gallery window and switches the look of the whole application. The constructor
 * builds a header and then three columns of panels, each filled by its section's function. A
 * choice in the picker goes through apply() to the shared theme, whose change signal updates the
 * look's name in the header. looks() gives the picker and the screenshot run the same list in the
 * same order.
 */
#include "ui/gallery/GalleryWindow.h"

#include "ui/gallery/GalleryParts.h"
#include "ui/gallery/GallerySections.h"
#include "ui/theme/VeskTheme.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The Vesk looks are shown in the kit's default orange.
const QColor kPrimary(0xF7, 0x93, 0x1E);
} // namespace

// A bundle with a dark palette gives two entries, such as "x-light" and "x-dark" for the id "x";
// one without gives a single light entry under the plain id.
QList<GalleryWindow::LookEntry> GalleryWindow::looks() {
    QList<LookEntry> out;
    const auto &bundles = veskThemeBundles();
    for (int i = 0; i < int(bundles.size()); ++i) {
        if (!bundles[i].supportsDark) {
            out.append({bundles[i].id(), i, true});
            continue;
        }
        out.append({bundles[i].id() + QStringLiteral("-light"), i, true});
        out.append({bundles[i].id() + QStringLiteral("-dark"), i, false});
    }
    return out;
}

// Changes the theme of the application, not of one window. look.bundle must be an index into
// veskThemeBundles(), as looks() sets it.
void GalleryWindow::apply(const LookEntry &look) {
    const VeskThemeBundle &b = veskThemeBundles()[look.bundle];
    VeskTheme::application().setData(look.light ? VeskThemeData::lightTheme(kPrimary, VeskFontValues::inter, b.style)
                                                : VeskThemeData::darkTheme(kPrimary, VeskFontValues::inter, b.style));
}

GalleryWindow::GalleryWindow(const QString &pictureFile, bool withPicker, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("kitGallery"));
    setAutoFillBackground(true);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(20, 16, 20, 20);
    root->setSpacing(14);
    // The shots size the window themselves; a minimum size pushed to a headless
    // window only earns a warning from the offscreen platform.
    root->setSizeConstraint(QLayout::SetNoConstraint);

    auto *header = new QHBoxLayout;
    header->addWidget(VeskText::primary24(QStringLiteral("Vesk kit")));
    auto *lookName = VeskText::secondary13(QString());
    lookName->setObjectName(QStringLiteral("lookName"));
    header->addWidget(lookName, 0, Qt::AlignBottom);
    header->addStretch();
    auto showName = [lookName] {
        const VeskThemeData &t = VeskTheme::application().data();
        lookName->setText(veskBundleFor(t.style()).label + QStringLiteral(" · ") +
                          (t.isDark() ? QStringLiteral("dark") : QStringLiteral("light")) + QStringLiteral(" · font ") +
                          t.chrome().fontDisplayName);
    };
    showName();
    // With lookName as the context object, the connection ends when the label is destroyed, so
    // showName never writes to a dead label.
    connect(&VeskTheme::application(), &VeskTheme::changed, lookName, showName);
    header->addSpacing(24);
    header->addWidget(galleryLastActionLine(), 0, Qt::AlignBottom);
    if (withPicker) {
        picker_ = new QComboBox;
        for (const LookEntry &l : looks()) picker_->addItem(l.name);
        // Connected after the items are in, because adding the first item to an empty combo box
        // already changes its index and would apply the first look. The item's position is its
        // index in looks(); the check also drops the -1 of an empty selection.
        connect(picker_, &QComboBox::currentIndexChanged, this, [](int i) {
            if (i >= 0 && i < looks().size()) apply(looks()[i]);
        });
        header->addWidget(picker_);
    }
    root->addLayout(header);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(16);
    QVBoxLayout *col[3] = {new QVBoxLayout, new QVBoxLayout, new QVBoxLayout};
    for (auto *c : col) c->setSpacing(16);
    // Built column by column, so Tab goes down each column in turn, as it reads.
    std::vector<GallerySection> sections = gallerySections(pictureFile);
    std::stable_sort(sections.begin(), sections.end(),
                     [](const GallerySection &a, const GallerySection &b) { return a.column < b.column; });
    for (const GallerySection &s : sections) {
        auto *panel = new GalleryPanel(s.title);
        s.fill(panel->body());
        col[s.column]->addWidget(panel);
    }
    for (auto *c : col) {
        // Takes the spare height at the bottom, so the panels of a shorter column stay at the top.
        c->addStretch();
        columns->addLayout(c, 1);
    }
    root->addLayout(columns);
    // Has to come after the columns join root: only then are the panels children of this window,
    // where findChildren can reach them. A section asks for a pinned focus ring by setting the
    // galleryFocused property.
    for (auto *w : findChildren<VeskWidget *>())
        if (w->property("galleryFocused").toBool()) VeskFocusRing::pin(w);
}
