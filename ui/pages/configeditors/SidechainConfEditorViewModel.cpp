/*
 * Answers the settings panel and the preview from two parsed configurations: working_, which the
 * user edits, and reference_, the product's signet defaults, which stays fixed. The reference
 * decides which address fields exist and supplies the values the working one lacks. Changes go to
 * working_ alone and end in formChanged() or workingReplaced(), which hand over to the shared
 * editor state; text reaches the provider through providerWrite().
 */
#include "ui/pages/configeditors/SidechainConfEditorViewModel.h"

#include "core/models/ConfigMask.h"
#include "core/providers/config/GenericSidechainConfProvider.h"
#include "core/utils/ServiceLocator.h"

namespace {

ConfigEditorNames sidechainEditorNames(const QString &product) {
    return {QStringLiteral("Failed to load ") + product + QStringLiteral(" config: "),
            QStringLiteral("Failed to save ") + product + QStringLiteral(" config: "),
            product + QStringLiteral(" config parsing failed during editing (this is ok): ")};
}

// This table decides both the label and whether a key counts as an address at all: a default
// setting missing here gets no field. The order of the fields comes from the reference settings,
// not from this list.
const QList<QPair<QString, QString>> &addressLabels() {
    static const QList<QPair<QString, QString>> labels{
        {QStringLiteral("rpc-addr"), QStringLiteral("RPC Address")},
        {QStringLiteral("rpc-host"), QStringLiteral("RPC Host")},
        {QStringLiteral("rpc-port"), QStringLiteral("RPC Port")},
        {QStringLiteral("net-addr"), QStringLiteral("P2P Address")},
        {QStringLiteral("zmq-addr"), QStringLiteral("ZMQ Address")},
        {QStringLiteral("mainchain-grpc-url"), QStringLiteral("Mainchain gRPC URL")},
        {QStringLiteral("mainchain-grpc-host"), QStringLiteral("Mainchain gRPC Host")},
        {QStringLiteral("mainchain-grpc-port"), QStringLiteral("Mainchain gRPC Port")},
    };
    return labels;
}

} // namespace

// The base takes its names from product before the move into product_. Members are initialised in
// the order of their declaration, so product_ must stay declared before reference_, which calls
// its defaultConf.
SidechainConfEditorViewModel::SidechainConfEditorViewModel(SidechainEditorProduct product, QObject *parent)
    : ConfigEditorViewModel(sidechainEditorNames(product.name), parent),
      provider_(locator().get<GenericSidechainConfProvider>()), product_(std::move(product)),
      reference_(GenericAppConfig::parse(product_.defaultConf(QStringLiteral("signet")))) {
    watchProvider(provider_.get());
}

std::optional<QString> SidechainConfEditorViewModel::addressLabel(const QString &key) {
    for (const auto &[k, label] : addressLabels())
        if (k == key) return label;
    return std::nullopt;
}

// With mainchain true "mainchain-grpc-port" is kept and "rpc-port" is not; with false it is the
// reverse. "headless" has no label and appears in neither list.
QStringList SidechainConfEditorViewModel::addressKeys(bool mainchain) const {
    QStringList out;
    for (const QString &key : reference_.settings().keys())
        if (addressLabel(key) && key.startsWith(QLatin1String("mainchain-")) == mainchain) out.append(key);
    return out;
}

QStringList SidechainConfEditorViewModel::networkAddressKeys() const { return addressKeys(false); }
QStringList SidechainConfEditorViewModel::mainchainKeys() const { return addressKeys(true); }

QString SidechainConfEditorViewModel::network() const { return provider_->network(); }

QString SidechainConfEditorViewModel::settingValue(const QString &key) const {
    if (working_)
        if (auto v = working_->getSetting(key)) return *v;
    return reference_.getSetting(key).value_or(QString());
}

// Only the exact text "true" counts; a missing key, "1" or "True" reads as off.
bool SidechainConfEditorViewModel::headless() const {
    return working_ && working_->getSetting(QStringLiteral("headless")) == QStringLiteral("true");
}

QString SidechainConfEditorViewModel::logLevel() const {
    // The default here is a fixed level and not the reference's value, unlike settingValue().
    const auto v = working_ ? working_->getSetting(QStringLiteral("log-level")) : std::nullopt;
    return v.value_or(QStringLiteral("DEBUG"));
}

bool SidechainConfEditorViewModel::hasLogLevelFile() const {
    return reference_.hasSetting(QStringLiteral("log-level-file"));
}

QString SidechainConfEditorViewModel::logLevelFile() const {
    const auto v = working_ ? working_->getSetting(QStringLiteral("log-level-file")) : std::nullopt;
    return v.value_or(QStringLiteral("WARN"));
}

void SidechainConfEditorViewModel::updateSetting(const QString &key, const QString &value) {
    if (!working_) return;
    // A refused value returns before working_ is touched, so the last accepted value stays in
    // force.
    if (!acceptFieldValue(key, value)) return;
    if (!value.isEmpty()) {
        working_->setSetting(key, value);
    } else {
        working_->removeSetting(key);
    }
    formChanged();
}

void SidechainConfEditorViewModel::resetToDefault() {
    // Asks the provider and not reference_, which holds the signet defaults whatever the current
    // network is.
    working_ = GenericAppConfig::parse(provider_->getDefaultConfig());
    workingReplaced();
}

QString SidechainConfEditorViewModel::cliPreview() const {
    // The arguments come from the provider and not from working_, so an edit that has not reached
    // the provider is not in the preview.
    QStringList args = provider_->getCliArgs();
    if (args.isEmpty()) return QStringLiteral("(no args)");
    // Masking needs the arguments as separate strings, so it comes before the join.
    if (!secretsShown()) args = ConfigMask::maskCliArgs(args);
    return product_.registryKey + QLatin1Char(' ') + args.join(QLatin1Char(' '));
}

QString SidechainConfEditorViewModel::providerText() const { return provider_->getCurrentConfigContent(); }

QCoro::Task<void> SidechainConfEditorViewModel::providerWrite(QString text) { return provider_->writeConfig(text); }
