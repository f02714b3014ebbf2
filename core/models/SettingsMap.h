#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// Key=value settings of a configuration text in insertion order. Setting an
// existing key replaces its value in place, so a file keeps its layout when a
// value changes. Equality ignores order.
class SettingsMap {
public:
    using Entry = QPair<QString, QString>;

    bool isEmpty() const { return entries_.isEmpty(); }
    qsizetype size() const { return entries_.size(); }
    bool contains(const QString &key) const { return index_.contains(key); }
    std::optional<QString> value(const QString &key) const;
    void set(const QString &key, const QString &value);
    bool remove(const QString &key);
    const QList<Entry> &entries() const { return entries_; }
    QStringList keys() const;

    bool operator==(const SettingsMap &other) const;

    // Throws FormatError naming the key when an entry could not be written as
    // one key=value line that reads back as itself: a line break in the key
    // or value would add lines (and options) of its own, and an "=" in the key
    // would move the split. `what` names the file in the message.
    void checkWritable(const QString &what) const;

private:
    QList<Entry> entries_;
    QHash<QString, qsizetype> index_;
};
