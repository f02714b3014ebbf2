// Gallery sections: buttons, menus, value controls, text fields, tabs, table.
#include "ui/gallery/GalleryComponentSections.h"

#include "core/models/BitcoinUnit.h"
#include "ui/gallery/GalleryTableModel.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/buttons/HelpButton.h"
#include "ui/widgets/buttons/PasteButton.h"
#include "ui/widgets/buttons/ResetButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuItemDivider.h"
#include "ui/widgets/containers/VeskTabItem.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/NumericField.h"
#include "ui/widgets/inputs/VeskCheckbox.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskSlider.h"
#include "ui/widgets/inputs/VeskSwitch.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextarea.h"
#include "ui/widgets/inputs/VeskToggle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
QWidget *line(std::initializer_list<QWidget *> items, int spacing = 10, Qt::Alignment align = Qt::AlignVCenter) {
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *i : items) l->addWidget(i, 0, align);
    l->addStretch();
    return w;
}

VeskButton *button(const QString &label, ButtonVariant variant, VeskButtonOptions o = {}) {
    o.variant = variant;
    return new VeskButton(label, VeskButton::sync([] {}), o);
}

VeskTextView *note(const QString &text) { return VeskText::secondary12(text); }
} // namespace

void galleryButtonsSection(QVBoxLayout *body) {
    body->addWidget(line({button("Primary", ButtonVariant::primary), button("Secondary", ButtonVariant::secondary),
                          button("Destructive", ButtonVariant::destructive), button("Outline", ButtonVariant::outline)}));
    VeskButtonOptions withIcon;
    withIcon.icon = VeskSvgAsset::wallet;
    VeskButtonOptions iconOnly;
    iconOnly.icon = VeskSvgAsset::settings;
    body->addWidget(line({button("Ghost", ButtonVariant::ghost), button("Link", ButtonVariant::link),
                          button(QString(), ButtonVariant::icon, iconOnly), button("With icon", ButtonVariant::primary, withIcon)}));
    VeskButtonOptions small;
    small.small = true;
    VeskButtonOptions loading;
    loading.loading = true;
    VeskButtonOptions loadingLabel;
    loadingLabel.loading = true;
    loadingLabel.loadingLabel = QStringLiteral("Sending...");
    loadingLabel.variant = ButtonVariant::secondary;
    VeskButtonOptions disabled;
    disabled.disabled = true;
    body->addWidget(line({button("Small", ButtonVariant::primary, small), button("Send", ButtonVariant::primary, loading),
                          new VeskButton("Send", VeskButton::sync([] {}), loadingLabel),
                          button("Disabled", ButtonVariant::primary, disabled)}));
    auto *copy = new CopyButton(QStringLiteral("bc1qexample"));
    auto *tappable = new VeskTappable(VeskText::primary13(QStringLiteral("Tappable row")), [] {}, VeskRadius::regular);
    body->addWidget(line({new VeskIconBoxButton(VeskSvgAsset::x, [] {}, QStringLiteral("Close"), 28),
                          new VeskIconBoxButton(VeskSvgAsset::star, [] {}, QStringLiteral("Favourite"), 40),
                          new VeskRowMenuButton([] { return QList<VeskMenuEntity *>(); }, true),
                          new VeskRowMenuButton([] { return QList<VeskMenuEntity *>(); }, false), copy,
                          new PasteButton([](const QString &) {}), new HelpButton(VeskButton::sync([] {})),
                          new ResetButton([] {}), tappable}));
}

void galleryMenusSection(QVBoxLayout *body) {
    auto *menu = new VeskMenu(QList<VeskMenuEntity *>{VeskMenuItem::text(QStringLiteral("Copy value"), [] {}),
                                                      VeskMenuItem::text(QStringLiteral("Open in explorer"), [] {}),
                                                      new VeskMenuItemDivider,
                                                      VeskMenuItem::text(QStringLiteral("Delete (disabled)"), {})});
    menu->setFixedSize(menu->sizeHint());
    QList<VeskDropdownItem<BitcoinUnit>> units{{QStringLiteral("BTC"), BitcoinUnit::btc},
                                               {QStringLiteral("Sats"), BitcoinUnit::sats}};
    auto *chosen = new VeskDropdownButton<BitcoinUnit>(units, BitcoinUnit::btc, [](BitcoinUnit) {});
    auto *hint = new VeskDropdownButton<BitcoinUnit>(units, std::nullopt, [](BitcoinUnit) {}, QStringLiteral("Unit"));
    auto *bare = new VeskDropdownButton<BitcoinUnit>(units, std::nullopt, [](BitcoinUnit) {});
    auto *column = new QWidget;
    auto *cl = new QVBoxLayout(column);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(note(QStringLiteral("Dropdowns: a value, a hint, nothing")));
    cl->addWidget(line({chosen, hint, bare}));
    cl->addStretch();
    body->addWidget(line({menu, column}, 16));
}

void galleryControlsSection(QVBoxLayout *body) {
    body->addWidget(line({new VeskCheckbox(true, [](bool) {}), new VeskCheckbox(false, [](bool) {}),
                          new VeskCheckbox(true, [](bool) {}, QStringLiteral("Delete wallet files")),
                          new VeskSwitch(true, [](bool) {}), new VeskSwitch(false, [](bool) {}),
                          new VeskToggle(true, [](bool) {}, QStringLiteral("Raw")),
                          new VeskToggle(false, [](bool) {})},
                         14));
    auto *slider = new VeskSlider(4, [](qreal) {}, 0, 7, 7);
    slider->setFixedWidth(220);
    auto *smooth = new VeskSlider(0.3, [](qreal) {}, 0, 1, 0);
    smooth->setFixedWidth(160);
    body->addWidget(line({slider, note(QStringLiteral("steps")), smooth, note(QStringLiteral("continuous"))}));
}

void galleryFieldsSection(QVBoxLayout *body) {
    VeskTextFieldOptions address;
    address.label = QStringLiteral("Address");
    address.hintText = QStringLiteral("Enter a sidechain address");
    auto *a = new VeskTextField(address);
    VeskTextFieldOptions error;
    error.label = QStringLiteral("Amount");
    error.type = TextFieldType::bitcoin;
    error.suffixText = QStringLiteral("BTC");
    error.error = QStringLiteral("Not enough funds");
    auto *e = new VeskTextField(error);
    e->setText(QStringLiteral("12.5"));
    // Fields side by side start at the same top; an error line only adds below.
    body->addWidget(line({a, e}, 12, Qt::AlignTop));
    a->setMinimumWidth(260);
    e->setMinimumWidth(200);

    VeskButtonOptions sendOptions;
    sendOptions.small = true;
    auto *amount = new NumericField(QStringLiteral("Amount"), QStringLiteral("0.00"),
                                    new VeskButton(QStringLiteral("Send"), VeskButton::sync([] {}), sendOptions));
    amount->setMinimumWidth(220);
    VeskTextFieldOptions loading;
    loading.label = QStringLiteral("Deposit address");
    loading.loading = LoadingDetails{true, QStringLiteral("Generating address...")};
    loading.readOnly = true;
    auto *l = new VeskTextField(loading);
    l->setMinimumWidth(220);
    body->addWidget(line({amount, l}, 12, Qt::AlignTop));

    VeskTextFieldOptions secret;
    secret.label = QStringLiteral("Password");
    secret.obscureText = true;
    auto *s = new VeskTextField(secret);
    s->setText(QStringLiteral("hunter22"));
    VeskTextFieldOptions off;
    off.label = QStringLiteral("Disabled");
    off.enabled = false;
    off.hintText = QStringLiteral("Not editable");
    auto *d = new VeskTextField(off);
    s->setMinimumWidth(200);
    d->setMinimumWidth(200);
    body->addWidget(line({s, d}, 12, Qt::AlignTop));
    VeskTextareaOptions area;
    area.label = QStringLiteral("Signed transaction JSON");
    area.hintText = QStringLiteral("Paste the signed transaction JSON");
    area.monospace = true;
    area.minLines = 3;
    area.maxLines = 4;
    body->addWidget(new VeskTextarea(area));
}

void galleryTabsSection(QVBoxLayout *body) {
    QList<TabItem> tabs{{QStringLiteral("Overview"), note(QStringLiteral("The selected tab's content"))},
                        {QStringLiteral("Transfer"), new QWidget},
                        {QStringLiteral("Settings"), new QWidget, VeskSvgAsset::tabSettings}};
    auto *bar = new InlineTabBar(tabs);
    bar->setFixedHeight(80);
    body->addWidget(bar);
    body->addWidget(line({new VeskTabItem(QStringLiteral("Half"), [] {}, std::nullopt, true),
                          new VeskTabItem(QStringLiteral("Full"), [] {})}));
}

void galleryTableSection(QVBoxLayout *body) {
    auto *model = new GalleryTableModel;
    VeskTableOptions o;
    o.drawLastRowDivider = true;
    auto *table = new VeskTable(model, o);
    model->setParent(table);
    table->setSortState(0, false);
    table->setSelectedRowId(QStringLiteral("812310"));
    table->setFixedHeight(240);
    table->setObjectName(QStringLiteral("galleryTable"));
    body->addWidget(table);
}
