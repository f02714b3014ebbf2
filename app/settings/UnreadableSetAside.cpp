/*
 * Holds the last partly read text in a slot shared with running copies, and writes it to a second
 * key before the caller replaces the first.
 */
#include "app/settings/UnreadableSetAside.h"

#include "core/settings/KeyValueStore.h"
#include "core/utils/Logger.h"

void UnreadableSetAside::remember(std::optional<QString> text, bool readWhole) {
    // A whole read or an absent value empties the slot, so no outdated text is copied later.
    if (text && !readWhole) *text_ = std::move(text);
    else text_->reset();
}

QCoro::Task<void> UnreadableSetAside::beforeWrite(std::shared_ptr<KeyValueStore> store,
                                                  std::shared_ptr<Logger> log) const {
    return copyAside(key_, text_, std::move(store), std::move(log));
}

QCoro::Task<void> UnreadableSetAside::copyAside(QString key, std::shared_ptr<std::optional<QString>> text,
                                                std::shared_ptr<KeyValueStore> store, std::shared_ptr<Logger> log) {
    if (!text->has_value()) co_return;
    // Taken before the write suspends, because remember() may change the shared slot meanwhile.
    const QString stored = **text;
    const QString aside = key + QStringLiteral("_unreadable");
    co_await store->setString(aside, stored);
    log->w(QStringLiteral("The stored \"") + key + QStringLiteral("\" did not read whole; its text was kept under \"") +
           aside + QStringLiteral("\" before it was replaced"));
    // Only the text copied: another read may have remembered a newer one.
    if (*text == stored) text->reset();
}
