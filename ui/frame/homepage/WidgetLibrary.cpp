/*
 * Builds a scrolling list of tiles from the provider's catalogue and keeps their look and tap
 * actions in step with the widgets the provider shows. The constructor creates the tiles through
 * makeTile, which records them in tiles_ by id, and then calls follow, which runs again on each
 * change the provider signals. Tapping a choosable tile starts pick, a coroutine that waits for
 * the size dialog, adds the result to the provider and closes the library.
 */
#include "ui/frame/homepage/WidgetLibrary.h"

#include "core/providers/settings/HomepageProvider.h"
#include "core/utils/Async.h"
#include "core/utils/Logger.h"
#include "ui/frame/homepage/HomepageParts.h"
#include "ui/frame/homepage/HomepagePreview.h"
#include "ui/frame/homepage/HomepageRoundBadge.h"
#include "ui/frame/homepage/HomepageRows.h"
#include "ui/frame/homepage/WidgetSizeDialog.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The badge sits 8 left of and 8 above the tile's preview.
constexpr int kLibraryBadgeOutset = 8;
constexpr int kGap = 16;
} // namespace

WidgetLibrary::WidgetLibrary(std::shared_ptr<HomepageProvider> provider, QWidget *parent)
    : QWidget(parent), provider_(std::move(provider)) {
    setObjectName(QStringLiteral("WidgetLibrary"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 16, 0, 0);
    root->setSpacing(0);

    QHBoxLayout *header = homepageDialogHeader(QStringLiteral("Add Widget"), this);
    header->setContentsMargins(25, 0, 16, 16);
    root->addLayout(header);

    auto *list = list_ = new QWidget;
    auto *column = new QVBoxLayout(list);
    // Each tile keeps 8 free on its left for the badge, so a margin of 25 - 8 = 17 puts the
    // previews themselves at 25, in line with the header.
    column->setContentsMargins(25 - kLibraryBadgeOutset, 0, 25, 25);
    column->setSpacing(kGap);
    for (const HomepageLibraryGroup &group : libraryGroups(provider_->catalog())) {
        if (group.title) column->addWidget(VeskText::primary15(*group.title));
        for (const auto &row : group.rows) {
            if (row.size() == 1) {
                column->addWidget(makeTile(*row[0]));
                continue;
            }
            auto *pair = new QHBoxLayout;
            pair->setSpacing(kGap);
            // An entry of a pair may be absent; an empty widget then holds its place, so a lone
            // half card does not stretch over the full row.
            for (const auto &entry : row) {
                // Both halves take equal widths whatever their content asks for.
                QWidget *half = entry ? makeTile(*entry) : new QWidget;
                half->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
                pair->addWidget(half, 1, Qt::AlignTop);
            }
            column->addLayout(pair);
        }
    }
    column->addStretch(1);
    auto *scroll = new VeskScrollArea;
    scroll->setContent(list);
    root->addWidget(scroll, 1);

    // The guard is the connection's context, so the connection ends with it, before tiles_ is
    // destroyed, and a late change cannot reach follow.
    connect(provider_.get(), &ChangeNotifier::changed, &guard_, [this] { follow(); });
    follow();
}

QSize WidgetLibrary::sizeHint() const {
    const QSize base = QWidget::sizeHint();
    // The height is built from the list's own hint rather than taken from the scroll area around
    // it. A list 400 high gives 16 + 16 + 48 + 400 = 480.
    return QSize(base.width(), layout()->contentsMargins().top() + 16 + 48 + list_->sizeHint().height());
}

// The tile comes without a tap action and with a plus badge; follow sets the state that fits. Ids
// must be unique in the catalogue, since a second tile with the same id would replace the first in
// tiles_ and leave its box without updates.
QWidget *WidgetLibrary::makeTile(const HomepageWidgetInfo &info) {
    Tile t;
    t.info = info;
    t.box = new QWidget;
    t.box->setObjectName(QStringLiteral("WidgetLibrary-") + info.id);
    auto *layout = new QVBoxLayout(t.box);
    layout->setContentsMargins(kLibraryBadgeOutset, kLibraryBadgeOutset, 0, 0);
    QWidget *preview = homepagePreview(info, info.defaultSize());
    // The effect sits on the preview alone, so the badge keeps its full opacity when a placed tile
    // fades.
    t.fade = new QGraphicsOpacityEffect(preview);
    preview->setGraphicsEffect(t.fade);
    const QString id = info.id;
    t.tap = new VeskTappable(preview, {});
    t.tap->setAccessibleName(info.name);
    layout->addWidget(t.tap);
    t.badge = new HomepageRoundBadge(VeskSvgAsset::plus, {}, false, t.box);
    // The badge is a child of the box but not in its layout, so it is placed by hand in the corner
    // that the margins leave free, and raised above the preview it overlaps.
    t.badge->move(0, 0);
    t.badge->raise();
    tiles_.insert(id, t);
    return t.box;
}

// No value means the widget is not on the dashboard; isPlaced relies on that. The first slot with
// the id decides.
std::optional<WidgetSize> WidgetLibrary::currentSize(const HomepageWidgetInfo &info) const {
    for (const HomepageWidgetConfig &slot : provider_->shown())
        if (slot.widgetId == info.id) return info.sizeOf(slot);
    return std::nullopt;
}

QWidget *WidgetLibrary::tile(const QString &id) const {
    const auto it = tiles_.find(id);
    return it == tiles_.end() ? nullptr : it->box;
}

bool WidgetLibrary::isPlaced(const QString &id) const {
    const auto it = tiles_.find(id);
    return it != tiles_.end() && currentSize(it->info).has_value();
}

bool WidgetLibrary::isChoosable(const QString &id) const {
    const auto it = tiles_.find(id);
    // A widget not yet placed can be chosen with any number of sizes. Once placed, it needs at
    // least two, as there would be no other size to change to.
    return it != tiles_.end() && (!isPlaced(id) || it->info.sizes.size() >= 2);
}

void WidgetLibrary::follow() {
    for (auto it = tiles_.begin(); it != tiles_.end(); ++it) {
        const bool placed = isPlaced(it.key());
        it->fade->setOpacity(placed ? 0.45 : 1.0);
        it->badge->setBadge(placed ? VeskSvgAsset::check : VeskSvgAsset::plus, placed);
        const QString id = it.key();
        // The action captures the id rather than the tile, and pick looks the tile up again when
        // it runs. A tile that cannot be chosen loses both its action and its tab stop, so the
        // keyboard passes it by.
        if (isChoosable(id)) it->tap->setOnTap([this, id] { detach(pick(id), QStringLiteral("WidgetLibrary.pick")); });
        else it->tap->setOnTap({});
        it->tap->setTabStop(isChoosable(id));
    }
}

QCoro::Task<void> WidgetLibrary::pick(QString id) {
    const auto it = tiles_.find(id);
    if (it == tiles_.end()) co_return;
    // The library may be destroyed while the dialog is open. The entry and the provider are
    // therefore copied into the coroutine before it waits, and self tells afterwards whether the
    // library still exists.
    const HomepageWidgetInfo info = it->info;
    QPointer<WidgetLibrary> self(this);
    const std::shared_ptr<HomepageProvider> provider = provider_;
    const std::optional<WidgetSize> chosen = co_await WidgetSizeDialog::show(this, info, currentSize(info));
    if (!chosen || !self) co_return;
    provider->add(info.id, *chosen);
    VeskDialogRoute::closeOf(self);
}

QCoro::Task<void> WidgetLibrary::show(QWidget *context, std::shared_ptr<HomepageProvider> provider) {
    auto build = [provider = std::move(provider)]() -> QWidget * { return new WidgetLibrary(provider); };
    co_await VeskDialogs::showModalBottomSheet(context, QStringLiteral("Add Widget"), build);
}
