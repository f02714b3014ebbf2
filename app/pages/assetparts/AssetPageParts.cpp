/*
 * Builds the search field, the refresh button and the loading spinner. Each is returned without a
 * parent, so the caller has to place it in a layout or give it an owner.
 */
#include "app/pages/assetparts/AssetPageParts.h"

#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include <QVBoxLayout>

namespace asset_page_parts {

VeskTextField *searchField(const QString &hint, const QString &accessibleName,
                           std::function<void(const QString &)> onChanged) {
    VeskTextFieldOptions s;
    s.hintText = hint;
    s.prefix = new VeskSvgView(VeskSvgAsset::search, std::nullopt, true, QSizeF(16, 16));
    s.onChanged = std::move(onChanged);
    auto *field = new VeskTextField(s);
    // Set apart from the hint, so the name assistive tools read can differ from the placeholder.
    field->setAccessibleName(accessibleName);
    return field;
}

VeskIconBoxButton *refreshButton(std::function<void()> onTap) {
    return new VeskIconBoxButton(VeskSvgAsset::refreshCw, std::move(onTap), QStringLiteral("Refresh"), 40);
}

QWidget *spinnerBox() {
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    auto *spinner = new VeskCircularProgressIndicator;
    // The fixed size keeps the spinner at 24 px while the box around it grows.
    spinner->setFixedSize(24, 24);
    l->addWidget(spinner, 0, Qt::AlignCenter);
    return box;
}

} // namespace asset_page_parts
