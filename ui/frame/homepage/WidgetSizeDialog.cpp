/*
 * Lets the user choose one of a widget's sizes while seeing a preview at that size. The choice
 * lives in size_: the constructor presets it, choose changes it and has placePreview rebuild the
 * preview, and the confirm button closes the dialog with it as an int. show wraps the dialog in a
 * panel, waits for the answer and turns the int back into a size.
 */
#include "ui/frame/homepage/WidgetSizeDialog.h"

#include "ui/frame/homepage/HomepageParts.h"
#include "ui/frame/homepage/HomepagePreview.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/containers/VeskTabItem.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/VeskDialogPanel.h"
#include "ui/widgets/dialogs/VeskDialogRoute.h"
#include "ui/widgets/dialogs/VeskDialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// size_ reads its default from info_, so info_ has to stay declared before it; the parameter has
// been moved from by then.
WidgetSizeDialog::WidgetSizeDialog(HomepageWidgetInfo info, std::optional<WidgetSize> current, QWidget *parent)
    : QWidget(parent), info_(std::move(info)), size_(current.value_or(info_.defaultSize())) {
    setObjectName(QStringLiteral("WidgetSizeDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(25, 25, 25, 25);
    column->setSpacing(16);

    column->addLayout(homepageDialogHeader(info_.name, this));

    if (info_.sizes.size() >= 2) {
        auto *box = new HomepageSurfaceBox;
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(4, 5, 4, 5);
        row->setSpacing(0);
        for (WidgetSize s : info_.sizes) {
            auto *item = new VeskTabItem(
                widgetSizeLabel(s), [this, s] { choose(s); }, std::nullopt, s == size_);
            // choose finds the segment to select by the end of this name, so the name must keep
            // ending in toName of its size.
            item->setObjectName(QStringLiteral("WidgetSize-") + toName(s));
            item->setTabStop(true);
            segments_.append(item);
            row->addWidget(item);
        }
        column->addWidget(box, 0, Qt::AlignLeft);
    }

    previewRow_ = new QWidget;
    auto *previewLayout = new QHBoxLayout(previewRow_);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(16);
    column->addWidget(previewRow_);
    placePreview();

    // The action reads size_ when pressed, so it returns the latest choice and not the one the
    // dialog opened with.
    confirm_ = new VeskButton(current ? QStringLiteral("Save") : QStringLiteral("Add"),
                              VeskButton::sync([this] { VeskDialogRoute::closeOf(this, QVariant(int(size_))); }));
    confirm_->setObjectName(QStringLiteral("WidgetSizeConfirm"));
    confirm_->setDefault(true);
    column->addWidget(confirm_);
}

void WidgetSizeDialog::choose(WidgetSize size) {
    // A size the widget does not support is ignored, and choosing the current one again does not
    // rebuild the preview.
    if (size == size_ || !info_.sizes.contains(size)) return;
    size_ = size;
    for (VeskTabItem *item : segments_) item->setSelected(item->objectName().endsWith(toName(size)));
    placePreview();
}

void WidgetSizeDialog::placePreview() {
    auto *layout = static_cast<QHBoxLayout *>(previewRow_->layout());
    // Taking an item out of a layout frees neither the item nor its widget, so both are disposed
    // of here. The stretch added for a half card has no widget, hence the check.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) w->deleteLater();
        delete item;
    }
    preview_ = homepagePreview(info_, size_);
    preview_->setObjectName(QStringLiteral("WidgetSizePreview"));
    layout->addWidget(preview_, 1);
    // A half card is shown at the width it has beside another half card.
    if (size_ == WidgetSize::half) layout->addStretch(1);
}

QCoro::Task<std::optional<WidgetSize>> WidgetSizeDialog::show(QWidget *context, HomepageWidgetInfo info,
                                                              std::optional<WidgetSize> current) {
    // The title is copied first, because info is moved into the factory on the next line.
    const QString title = info.name;
    auto build = [info = std::move(info), current]() -> QWidget * {
        auto *panel = new VeskDialogPanel(new WidgetSizeDialog(info, current), 1000);
        panel->setFill(&VeskColor::background);
        return panel;
    };
    const QVariant answer = co_await VeskDialogs::showThemedDialog(context, title, build);
    if (!answer.isValid()) co_return std::nullopt;
    const int index = answer.toInt();
    // The check relies on the sizes being numbered from 0 with full as the highest. A dialog
    // closed without an answer has already returned above.
    if (index < 0 || index > int(WidgetSize::full)) co_return std::nullopt;
    co_return WidgetSize(index);
}
