/*
 * Compares each tracked value with the stored one and turns real differences into delayed
 * notifications. track() stores a changed value, sets the dirty flag and restarts the single-shot
 * timer, whose timeout runs notifyIfChanged(). That method does nothing unless the flag is set, so
 * calling it early simply replaces the pending timeout.
 */
#include "core/classes/ChangeTrackingMixin.h"

#include <algorithm>

namespace {

bool isList(const QVariant &v) {
    const int id = v.metaType().id();
    return id == QMetaType::QVariantList || id == QMetaType::QStringList;
}

bool isMap(const QVariant &v) {
    const int id = v.metaType().id();
    return id == QMetaType::QVariantMap || id == QMetaType::QVariantHash;
}

template <class Map>
bool mapsDeepEqual(const Map &a, const Map &b) {
    if (a.size() != b.size()) return false;
    // With equal sizes, finding every key of a in b is enough; b cannot hold an extra one.
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const auto other = b.constFind(it.key());
        if (other == b.cend() || !ChangeTrackingMixin::deepEquals(it.value(), other.value())) return false;
    }
    return true;
}

} // namespace

ChangeTrackingMixin::ChangeTrackingMixin(QObject *parent) : BaseViewModel(parent), timer_(this) {
    timer_.setSingleShot(true);
    connect(&timer_, &Timer::timeout, this, &ChangeTrackingMixin::notifyIfChanged);
}

bool ChangeTrackingMixin::deepEquals(const QVariant &a, const QVariant &b) {
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    if (isList(a) && isList(b)) {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size()) return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!deepEquals(la[i], lb[i])) return false;
        return true;
    }
    // Both sides become a QVariantMap first, so a hash and a map with the same entries are equal.
    if (isMap(a) && isMap(b)) return mapsDeepEqual(a.toMap(), b.toMap());
    return a == b;
}

bool ChangeTrackingMixin::track(const QString &key, const QVariant &value) {
    // An unknown key yields an invalid QVariant, so tracking an invalid value first counts as no
    // change.
    if (deepEquals(tracked_.value(key), value)) return false;
    tracked_.insert(key, value);
    dirty_ = true;
    scheduleNotification();
    return true;
}

void ChangeTrackingMixin::scheduleNotification() {
    timer_.stop();
    timer_.start(nextDelayMs_);
    // Whole milliseconds × 1.5, halves rounded up, capped.
    nextDelayMs_ = std::min(kMaxDelayMs, (nextDelayMs_ * 3 + 1) / 2);
}

void ChangeTrackingMixin::notifyIfChanged() {
    if (!dirty_) return;
    // Cleared before notifying, so a listener that calls track() starts a new round instead of
    // losing its change.
    dirty_ = false;
    timer_.stop();
    nextDelayMs_ = kInitialDelayMs;
    notifyListeners();
}

void ChangeTrackingMixin::initChangeTracker() {
    tracked_.clear();
    dirty_ = false;
    timer_.stop();
    nextDelayMs_ = kInitialDelayMs;
}

void ChangeTrackingMixin::dispose() {
    timer_.stop();
    BaseViewModel::dispose();
}
