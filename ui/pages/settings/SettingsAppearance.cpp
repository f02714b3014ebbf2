#include "ui/pages/settings/SettingsAppearance.h"

#include "core/formats/Ticker.h"
#include "core/providers/settings/SettingsProvider.h"
#include "core/utils/Async.h"
#include "core/utils/ServiceLocator.h"
#include "ui/config/VeskAppLook.h"
#include "ui/theme/VeskThemeBundle.h"
#include "ui/widgets/core/VeskThemeWatcher.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/settings/FontSizeSlider.h"
#include "ui/widgets/settings/ToggleThemeButton.h"
#include "ui/widgets/settings/VeskSettingsBody.h"
#include "ui/widgets/settings/VeskSettingsGroup.h"
#include "ui/widgets/settings/VeskSettingsRow.h"

#include <QVBoxLayout>

namespace {
QList<VeskDropdownItem<VeskThemeStyle>> styleItems() {
    QList<VeskDropdownItem<VeskThemeStyle>> items;
    for (const VeskThemeBundle &b : veskThemeBundles()) items.append({b.label, b.style});
    return items;
}

QList<VeskDropdownItem<VeskFontValues>> fontItems(const VeskThemeData &look) {
    return {{look.chrome().fontDisplayName, VeskFontValues::inter},
            {QStringLiteral("IBM Plex Mono"), VeskFontValues::ibmMono}};
}

QList<VeskDropdownItem<BitcoinUnit>> unitItems() {
    const Ticker &t = activeTicker();
    return {{t.symbol, BitcoinUnit::btc}, {t.subunitLabel, BitcoinUnit::sats}};
}

VeskSettingsRow *row(const QString &title, const QString &description, QWidget *trailing) {
    VeskSettingsRowOptions o;
    o.description = description;
    o.trailing = trailing;
    return new VeskSettingsRow(title, o);
}

// A failed store is reported where it failed (the look's holder or the
// provider draws the old value again and logs); the section only redraws.
QCoro::Task<void> stored(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        // Reported where it failed.
    }
}

template <class T>
QStringList labelsOf(const QList<VeskDropdownItem<T>> &items) {
    QStringList out;
    for (const auto &i : items) out.append(i.label);
    return out;
}
} // namespace

SettingsAppearance::SettingsAppearance(QWidget *parent)
    : QWidget(parent), settings_(locator().get<SettingsProvider>()), toggle_(new ToggleThemeButton),
      style_(new VeskDropdownButton<VeskThemeStyle>(
          styleItems(), std::nullopt,
          [this](VeskThemeStyle s) { detach(chooseStyle(s), QStringLiteral("SettingsAppearance.chooseStyle")); })),
      font_(new VeskDropdownButton<VeskFontValues>(
          {}, std::nullopt,
          [this](VeskFontValues f) { detach(chooseFont(f), QStringLiteral("SettingsAppearance.chooseFont")); })),
      slider_(new FontSizeSlider),
      unit_(new VeskDropdownButton<BitcoinUnit>(
          {}, std::nullopt,
          [this](BitcoinUnit u) { detach(chooseUnit(u), QStringLiteral("SettingsAppearance.chooseUnit")); })),
      watcher_(new VeskThemeWatcher(this, [this] { sync(); })) {
    setObjectName(QStringLiteral("settingsAppearance"));
    style_->setObjectName(QStringLiteral("styleDropdown"));
    style_->setAccessibleName(QStringLiteral("Style"));
    font_->setObjectName(QStringLiteral("fontDropdown"));
    font_->setAccessibleName(QStringLiteral("Font"));
    unit_->setObjectName(QStringLiteral("unitDropdown"));
    unit_->setAccessibleName(QStringLiteral("Bitcoin unit"));
    slider_->setAccessibleName(QStringLiteral("Size"));
    toggle_->setAccessibleName(QStringLiteral("Mode"));

    auto *theme =
        new VeskSettingsGroup(QStringLiteral("Theme"), QString(),
                              {row(QStringLiteral("Mode"), QStringLiteral("Switch between light and dark"), toggle_),
                               row(QStringLiteral("Style"), QStringLiteral("Applies to all clients"), style_)});
    auto *text = new VeskSettingsGroup(
        QStringLiteral("Text"), QString(),
        {row(QStringLiteral("Font"), QString(), font_),
         row(QStringLiteral("Size"), QStringLiteral("Scales text across the whole app"), slider_)});
    auto *amounts = new VeskSettingsGroup(
        QStringLiteral("Amounts"), QString(),
        {row(QStringLiteral("Bitcoin unit"), QStringLiteral("How the app displays bitcoin amounts"), unit_)});
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new VeskSettingsBody({theme, text, amounts}));
    connect(settings_.get(), &ChangeNotifier::changed, &guard_, [this] { sync(); });
    sync();
}

void SettingsAppearance::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The network (and with it the coin's names) may have changed meanwhile.
    sync();
}

void SettingsAppearance::sync() {
    // The look shown is the one its holder drew.
    style_->setValue(watcher_->data().style());
    // Labels follow the look (its font's name) and the network (the coin's names).
    const auto fonts = fontItems(watcher_->data());
    if (labelsOf(fonts) != fontLabels_) {
        fontLabels_ = labelsOf(fonts);
        font_->setItems(fonts);
    }
    font_->setValue(watcher_->data().font());
    const auto units = unitItems();
    if (labelsOf(units) != unitLabels_) {
        unitLabels_ = labelsOf(units);
        unit_->setItems(units);
    }
    unit_->setValue(settings_->bitcoinUnit());
}

QCoro::Task<void> SettingsAppearance::chooseStyle(VeskThemeStyle style) {
    // The look's holder draws the style in this turn and stores it behind; a
    // look that lays the settings tab out anew keeps the keys on its Style
    // control (SidechainSettingsPage).
    auto app = locator().maybeGet<VeskAppLook>();
    if (!app) co_return;
    // Named, not built inside the co_await: GCC 12 destroys a temporary task
    // of an awaited expression twice.
    QCoro::Task<void> store = app->chooseStyle(style);
    co_await stored(std::move(store));
}

QCoro::Task<void> SettingsAppearance::chooseFont(VeskFontValues font) {
    auto app = locator().maybeGet<VeskAppLook>();
    if (!app) co_return;
    QCoro::Task<void> store = app->chooseFont(font);
    co_await stored(std::move(store));
}

QCoro::Task<void> SettingsAppearance::chooseUnit(BitcoinUnit unit) {
    const std::shared_ptr<SettingsProvider> settings = settings_;
    co_await stored(settings->updateBitcoinUnit(unit));
}
