/*
 * Answers reads of the sidechain settings from currentConfig_, which this base class leaves for
 * its subclasses to fill. While it is empty, the content getter falls back to the subclass's
 * default text, whereas the flags come back as an empty list and a single setting as nullopt, so
 * defaults never pass for settings in force.
 */
#include "core/providers/config/GenericSidechainConfProvider.h"

#include "core/utils/Logger.h"
#include "core/utils/ServiceLocator.h"

GenericSidechainConfProvider::GenericSidechainConfProvider(QObject *parent)
    : ChangeNotifier(parent), log_(Logger::fromLocator()) {}

GenericSidechainConfProvider::~GenericSidechainConfProvider() = default;

void GenericSidechainConfProvider::registerInLocator(const std::shared_ptr<GenericSidechainConfProvider> &provider) {
    locator().registerSingleton<GenericSidechainConfProvider>(provider);
    locator().registerAlias<SidechainConfSource, GenericSidechainConfProvider>();
}

QString GenericSidechainConfProvider::getCurrentConfigContent() const {
    return currentConfig_ ? currentConfig_->serialize() : getDefaultConfig();
}

QStringList GenericSidechainConfProvider::getCliArgs() const {
    return currentConfig_ ? currentConfig_->toCliArgs() : QStringList();
}

std::optional<QString> GenericSidechainConfProvider::getSetting(const QString &key) const {
    return currentConfig_ ? currentConfig_->getSetting(key) : std::nullopt;
}
