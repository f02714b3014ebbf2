/*
 * Keeps settings in a list for their order and in a hash from key to list position for lookup. The
 * two must change together: for each position i, index_ maps the key of entry i to i, and a key
 * occurs once. set and remove uphold this, and the other methods rely on it.
 */
#include "core/models/SettingsMap.h"

#include "core/utils/Errors.h"

namespace {

bool holdsLineBreak(const QString &text) {
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Shows line breaks as visible escapes, so the error message stays on one line.
QString printable(QString key) {
    key.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    key.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return key;
}

} // namespace

std::optional<QString> SettingsMap::value(const QString &key) const {
    const auto it = index_.constFind(key);
    if (it == index_.constEnd()) return std::nullopt;
    return entries_.at(*it).second;
}

void SettingsMap::set(const QString &key, const QString &value) {
    const auto it = index_.constFind(key);
    if (it != index_.constEnd()) {
        entries_[*it].second = value;
        return;
    }
    // The size before the append is the new entry's position, so the index is filled first.
    index_.insert(key, entries_.size());
    entries_.append(Entry(key, value));
}

bool SettingsMap::remove(const QString &key) {
    const auto it = index_.constFind(key);
    if (it == index_.constEnd()) return false;
    // The position is copied out because erasing invalidates the iterator.
    const qsizetype at = *it;
    index_.erase(it);
    entries_.removeAt(at);
    // Entries behind the gap moved down by one: removing b from a, b, c takes c from 2 to 1.
    for (qsizetype i = at; i < entries_.size(); ++i) index_[entries_.at(i).first] = i;
    return true;
}

QStringList SettingsMap::keys() const {
    QStringList out;
    out.reserve(entries_.size());
    for (const auto &e : entries_) out.append(e.first);
    return out;
}

// With equal sizes and unique keys, finding each entry in the other map is enough; no reverse
// check is needed.
bool SettingsMap::operator==(const SettingsMap &other) const {
    if (entries_.size() != other.entries_.size()) return false;
    for (const auto &e : entries_) {
        const auto theirs = other.value(e.first);
        if (!theirs || *theirs != e.second) return false;
    }
    return true;
}

void SettingsMap::checkWritable(const QString &what) const {
    for (const auto &[key, value] : entries_) {
        if (holdsLineBreak(key))
            throw FormatError(QStringLiteral("cannot write %1: the key \"%2\" holds a line break")
                                  .arg(what, printable(key))
                                  .toStdString());
        // The key can be quoted as it is from here on, since the check above has ruled out line
        // breaks.
        if (key.contains(QLatin1Char('=')))
            throw FormatError(
                QStringLiteral("cannot write %1: the key \"%2\" holds \"=\"").arg(what, key).toStdString());
        if (holdsLineBreak(value))
            throw FormatError(
                QStringLiteral("cannot write %1: the value of \"%2\" holds a line break").arg(what, key).toStdString());
    }
}
