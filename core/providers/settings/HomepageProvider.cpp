/*
 * Keeps the saved layout and a separate edit copy, and swaps the copy in only once it has been
 * written. The path is loadStored(), then startEdit(), then any edits, then finishEdit().
 * editable() blocks add, remove and moveTo outside that window. Both coroutines watch the provider
 * through a QPointer, since it may be destroyed while they wait.
 */
#include "core/providers/settings/HomepageProvider.h"

#include "core/utils/Async.h"
#include "core/utils/Logger.h"

#include <QPointer>

HomepageProvider::HomepageProvider(HomepageConfiguration initial) : configuration_(std::move(initial)) {}

void HomepageProvider::load() { detach(loadStored(), QStringLiteral("HomepageProvider.load")); }

QCoro::Task<void> HomepageProvider::loadStored() {
    QPointer<HomepageProvider> self(this);
    std::optional<HomepageConfiguration> stored;
    try {
        stored = co_await read();
    } catch (const std::exception &e) {
        if (self) Logger::fromLocator()->w(QStringLiteral("HomepageProvider: could not read the layout"), e);
    }
    if (!self) co_return;
    if (stored) configuration_ = std::move(*stored);
    loaded_ = true;
    notifyListeners();
}

// A second call while editing returns early, so it can't overwrite changes already made in the
// edit copy.
void HomepageProvider::startEdit() {
    if (!loaded_ || editing_) return;
    editing_ = configuration_.widgets;
    notifyListeners();
}

void HomepageProvider::add(const QString &id, std::optional<WidgetSize> size) {
    if (!editable()) return;
    const HomepageWidgetConfig slot{id, size};
    auto &list = *editing_;
    const auto at =
        std::find_if(list.begin(), list.end(), [&id](const HomepageWidgetConfig &s) { return s.widgetId == id; });
    if (at != list.end()) *at = slot;
    else list.append(slot);
    notifyListeners();
}

void HomepageProvider::remove(const QString &id) {
    // Unlike add(), which touches the first match, this drops every slot with the id.
    if (!editable()) return;
    editing_->removeIf([&id](const HomepageWidgetConfig &s) { return s.widgetId == id; });
    notifyListeners();
}

void HomepageProvider::moveTo(const QString &movedId, const QString &targetId) {
    if (!editable() || movedId == targetId) return;
    auto &list = *editing_;
    const auto indexOf = [&list](const QString &id) -> qsizetype {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].widgetId == id) return i;
        return -1;
    };
    const qsizetype from = indexOf(movedId);
    const qsizetype to = indexOf(targetId);
    if (from < 0 || to < 0) return;
    // For [a, b, c, d], moving a to c gives [b, c, a, d] (from 0, to 2), and moving d to b gives
    // [a, d, b, c] (from 3, to 1).
    list.move(from, to);
    notifyListeners();
}

QCoro::Task<void> HomepageProvider::finishEdit() {
    if (!editing_ || saving_) co_return;
    QPointer<HomepageProvider> self(this);
    // Set before the first wait: from here editable() is false, so no edit can slip in after the
    // copy below and be lost when editing_ is reset.
    saving_ = true;
    notifyListeners();
    HomepageConfiguration next;
    next.widgets = *editing_;
    next.lastModified = HomepageConfiguration::now();
    try {
        co_await write(next);
    } catch (...) {
        if (self) {
            saving_ = false;
            notifyListeners();
        }
        throw;
    }
    if (!self) co_return;
    configuration_ = std::move(next);
    editing_.reset();
    saving_ = false;
    notifyListeners();
}
