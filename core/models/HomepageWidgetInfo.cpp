/*
 * Resolves dashboard slots against a catalogue: find turns a slot's id into an entry, and sizeOf
 * settles the size its card gets. Since insert turns away entries without sizes, defaultSize can
 * take the first one unchecked for entries found there.
 */
#include "core/models/HomepageWidgetInfo.h"

#include "core/utils/Logger.h"

WidgetSize HomepageWidgetInfo::sizeOf(const HomepageWidgetConfig &config) const {
    if (config.size && sizes.contains(*config.size)) return *config.size;
    return defaultSize();
}

void HomepageCatalog::insert(HomepageWidgetInfo info) {
    if (info.sizes.isEmpty()) {
        Logger::fromLocator()->w(
            QStringLiteral("HomepageCatalog: the card \"%1\" has no sizes; left out").arg(info.id));
        return;
    }
    for (HomepageWidgetInfo &entry : entries_)
        if (entry.id == info.id) {
            entry = std::move(info);
            return;
        }
    entries_.append(std::move(info));
}

bool HomepageCatalog::remove(const QString &id) {
    return entries_.removeIf([&id](const HomepageWidgetInfo &e) { return e.id == id; }) > 0;
}

// The pointer leads into the list's own storage, so a later insert or remove can leave it
// dangling.
const HomepageWidgetInfo *HomepageCatalog::find(const QString &id) const {
    for (const HomepageWidgetInfo &entry : entries_)
        if (entry.id == id) return &entry;
    return nullptr;
}

QStringList HomepageCatalog::ids() const {
    QStringList out;
    for (const HomepageWidgetInfo &entry : entries_) out << entry.id;
    return out;
}
