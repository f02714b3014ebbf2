/*
 * Fills the gallery's left column and lists the sections of all three. gallerySections() returns
 * titles, columns and fill functions; no widget exists until the window calls a fill with the body
 * layout of a new panel. The helpers here make widgets without a parent and hand them to a layout
 * or a wrapper, and so the panel comes to own them. A widget that is made but never placed would
 * have no owner.
 */
#include "ui/gallery/GallerySections.h"

#include "ui/gallery/GalleryComponentSections.h"
#include "ui/gallery/GalleryParts.h"
#include "ui/theme/VeskTheme.h"
#include "ui/viewmodels/ModelBinding.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/loaders/LoadingIndicator.h"
#include "ui/widgets/loaders/ProgressBar.h"
#include "ui/widgets/loaders/VeskSkeletonizer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Puts the widgets side by side, packed to the left by the closing stretch, in a new widget
// without margins. The layout sits on that widget, so adding an item also sets its parent. The
// caller has to place the returned widget, which has no parent yet.
QWidget *row(std::initializer_list<QWidget *> items, int spacing = 12) {
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *i : items) l->addWidget(i);
    l->addStretch();
    return w;
}

void palette(QVBoxLayout *body) {
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(3);
    const auto &roles = VeskColor::roles();
    // Rounds up, so a count that 3 does not divide still fits in three columns. With 50 roles, (50
    // + 2) / 3 gives 17 rows; role 17 then lands in row 17 % 17 = 0 of column 17 / 17 = 1, so the
    // names read downwards.
    const int rows = (VeskColor::kRoleCount + 2) / 3;
    for (int i = 0; i < VeskColor::kRoleCount; ++i)
        grid->addWidget(new GallerySwatch(roles[i].name, roles[i].member), i % rows, i / rows);
    // The swatches get their parent here: until the grid joins a layout that sits on a widget, it
    // has none to give them.
    body->addLayout(grid);
}

void chrome(QVBoxLayout *body) {
    body->addWidget(new GalleryChromeSample(GalleryChromeSample::Kind::radii));
    body->addWidget(new GalleryChromeSample(GalleryChromeSample::Kind::titleBar));
    body->addWidget(new GalleryChromeSample(GalleryChromeSample::Kind::bevel));
}

void text(QVBoxLayout *body) {
    VeskTextOptions bold, mono, two, italic;
    bold.bold = true;
    mono.monospace = true;
    two.maxLines = 2;
    italic.italic = true;
    body->addWidget(VeskText::primary40("40 Velmora"));
    body->addWidget(VeskText::primary24("primary24 Asset explorer"));
    body->addWidget(row({VeskText::primary20("primary20"), VeskText::primary20("bold", bold)}));
    body->addWidget(
        row({VeskText::primary16("primary16"), VeskText::primary15("primary15"), VeskText::primary14("primary14")}));
    body->addWidget(row({VeskText::primary13("primary13"), VeskText::primary13("bold", bold),
                         VeskText::primary13("monospace 0.0000,1234", mono)}));
    body->addWidget(row({VeskText::primary12("primary12"), VeskText::primary12("italic", italic),
                         VeskText::primary10("primary10 ambient")}));
    body->addWidget(row({VeskText::secondary15("secondary15"), VeskText::secondary13("secondary13"),
                         VeskText::secondary12("secondary12")}));
    // The text has to stay longer than two lines at the panel's width, or the cut that maxLines
    // makes would not show.
    body->addWidget(VeskText::primary12("Two lines at most: a long description of an asset that goes on and on "
                                        "past the width of this panel, so that the second line ends cut short "
                                        "with an ellipsis and a reader sees where it stopped.",
                                        two));
    body->addWidget(new VeskSelectableText(
        QStringLiteral("Selectable: 4f3c2a9e81d7b6c5a4f3e2d1c0b9a8f7e6d5c4b3a2918f7e6d5c4b3a29180f7e")));
}

void pictures(QVBoxLayout *body) {
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    // Filled row by row, unlike the palette: picture 13 goes to row 13 / 13 = 1, column 13 % 13 =
    // 0.
    const int perRow = 13;
    for (int i = 0; i < VeskSvgAssets::kCount; ++i) {
        const auto &info = VeskSvgAssets::all()[i];
        VeskSvgOptions size;
        size.width = 20;
        size.height = 20;
        auto *icon = VeskSvg::icon(info.asset, size);
        icon->setToolTip(QLatin1String(info.name));
        grid->addWidget(icon, i / perRow, i % perRow);
    }
    body->addLayout(grid);
    VeskSvgOptions tinted;
    tinted.color = QColor(0xF7, 0x93, 0x1E);
    tinted.width = 28;
    tinted.height = 28;
    // Leaves color unset, which keeps the drawing's own colours; tinted differs in that field
    // alone.
    VeskSvgOptions own;
    own.width = 28;
    own.height = 28;
    // The drawing's own colour is black: shown on a white tile so it reads in dark looks too.
    auto *tile = new GalleryPictureTile(VeskSvg::fromAsset(VeskSvgAsset::wallet, own));
    body->addWidget(row({tile, VeskSvg::fromAsset(VeskSvgAsset::wallet, tinted),
                         VeskText::secondary12("fromAsset: own colours, then tinted")}));
}

// Shows the bar at the edges of its input as well as in the usual case: 812312 of 1000000 is
// 81.2312 percent, a goal of 0 allows no percentage, 1200 of 1000 is 120 percent, and 999.99 of
// 1000 is just short of full.
void progress(QVBoxLayout *body) {
    ProgressBar::Options inside;
    inside.percentInside = true;
    ProgressBar::Options compact;
    compact.compact = true;
    compact.hideInnerText = true;
    body->addWidget(VeskText::secondary12("Sync 812 312 of 1 000 000 blocks"));
    body->addWidget(new ProgressBar(812312, 1000000));
    body->addWidget(VeskText::secondary12("Unknown goal, over-full, percentage inside"));
    body->addWidget(new ProgressBar(0, 0));
    body->addWidget(new ProgressBar(1200, 1000));
    body->addWidget(new ProgressBar(999.99, 1000, inside));
    body->addWidget(VeskText::secondary12("Compact, no text"));
    body->addWidget(new ProgressBar(30, 100, compact));

    // A primary button while its action runs: the spinner in the button's caption colour.
    VeskButtonOptions running;
    // The running state is set from the start and the action is empty, so the spinner shows
    // without any work behind it.
    running.loading = true;
    running.small = true;
    auto *buttonish = new VeskButton(QString(), VeskButton::sync([] {}), running);
    buttonish->setObjectName(QStringLiteral("spinnerHost"));
    auto *spinner = new LoadingIndicator;
    spinner->setFixedSize(28, 28);
    auto *thick = new VeskCircularProgressIndicator(4);
    thick->setFixedSize(28, 28);
    body->addWidget(row({spinner, thick, buttonish, VeskText::secondary12("spinners")}));
}

void loading(QVBoxLayout *body) {
    // Called once for each state, because a widget can have only one parent and so each
    // placeholder needs content of its own.
    auto card = [](bool enabled) {
        auto *content = new QWidget;
        auto *l = new QVBoxLayout(content);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(4);
        VeskSvgOptions s;
        s.width = 20;
        s.height = 20;
        l->addWidget(row({VeskSvg::icon(VeskSvgAsset::iconCoins, s), VeskText::primary13("Balance 0.0421,0000 BTC")}));
        l->addWidget(VeskText::secondary12("Pending 0.0000,1200 BTC"));
        auto *s2 = new VeskSkeletonizer(content, QStringLiteral("Loading balance"), enabled);
        return s2;
    };
    body->addWidget(row({card(true), card(false)}, 24));
}

// Shows one file at three box sizes. The caption states the size of the picture that main() draws,
// so the two have to change together.
void images(QVBoxLayout *body, const QString &file) {
    body->addWidget(row({new GalleryCoverImage(file, 20), new GalleryCoverImage(file, 40),
                         new GalleryCoverImage(file, 80), VeskText::secondary12("1600 × 900 photo, decoded per box")}));
}

// A press runs m.click(), which adds one to clicks and notifies the listeners; render then writes
// the new count. The button's action never touches the label, so its text has one source.
void binding(QVBoxLayout *body) {
    // A page built once from its model; every change of the model is written into it.
    auto *label = VeskText::primary13(QString());
    // The label is made before the page because both build and render capture it. It has no parent
    // until build adds it to the page's layout.
    label->setObjectName(QStringLiteral("clicks"));
    auto *page = bindModel<GalleryCounterModel>(
        {.build =
             [label](GalleryCounterModel &m) {
                 auto *w = new QWidget;
                 auto *l = new QHBoxLayout(w);
                 l->setContentsMargins(0, 0, 0, 0);
                 VeskButtonOptions secondary;
                 secondary.variant = ButtonVariant::secondary;
                 // m is held by reference, so the model has to live as long as the button can be
                 // pressed.
                 auto *button = new VeskButton(QStringLiteral("Click"), VeskButton::sync([&m] {
                                                   m.click();
                                                   galleryDid(QStringLiteral("Click pressed"));
                                               }),
                                               secondary);
                 l->addWidget(label);
                 l->addWidget(button);
                 l->addStretch();
                 return w;
             },
         .render =
             [label](GalleryCounterModel &m) {
                 label->setText(QStringLiteral("Rendered from the view model: %1 clicks").arg(m.clicks));
             }});
    body->addWidget(page);
}
} // namespace

// Order counts within a column: the window sorts by column and keeps the order of equals, so
// "Dialog panels", last here with column 1, ends up below the toasts. The column indexes an array
// of three there, so it must be 0, 1 or 2. pictureFile is captured by value because fill runs
// after this function has returned.
std::vector<GallerySection> gallerySections(const QString &pictureFile) {
    return {
        {QStringLiteral("Palette"), 0, palette},
        {QStringLiteral("Chrome"), 0, chrome},
        {QStringLiteral("Text"), 0, text},
        {QStringLiteral("Pictures"), 0, pictures},
        {QStringLiteral("Progress"), 0, progress},
        {QStringLiteral("Loading placeholder"), 0, loading},
        {QStringLiteral("Cover-resize image"), 0, [pictureFile](QVBoxLayout *b) { images(b, pictureFile); }},
        {QStringLiteral("View-model binding"), 0, binding},
        {QStringLiteral("Keyboard focus"), 1, galleryFocusSection},
        {QStringLiteral("Buttons"), 1, galleryButtonsSection},
        {QStringLiteral("Menus and dropdowns"), 1, galleryMenusSection},
        {QStringLiteral("Check box, switch, toggle, slider"), 1, galleryControlsSection},
        {QStringLiteral("Text fields"), 1, galleryFieldsSection},
        {QStringLiteral("Tabs"), 1, galleryTabsSection},
        {QStringLiteral("Table"), 1, galleryTableSection},
        {QStringLiteral("Toasts, snackbar, tooltips"), 1, galleryFeedbackSection},
        {QStringLiteral("Cards and side panel"), 2, galleryCardsSection},
        {QStringLiteral("Containers"), 2, galleryContainersSection},
        {QStringLiteral("Status and small pieces"), 2, galleryStatusSection},
        {QStringLiteral("Look controls and settings"), 2, gallerySettingsSection},
        {QStringLiteral("Layout and page frame"), 2, galleryLayoutSection},
        {QStringLiteral("Dialog panels"), 1, galleryDialogPanelsSection},
    };
}
