#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class KeyValueStore;
class Logger;

// A stored text that did not read whole (a bad element, or no array at all).
// Before the first write over it, it is copied to "<key>_unreadable" and a
// warning is logged, so a change of one value never silently wipes what could
// not be read.
class UnreadableSetAside {
public:
    explicit UnreadableSetAside(QString key)
        : key_(std::move(key)), text_(std::make_shared<std::optional<QString>>()) {}

    // Remembers `text` for the next write when it did not read whole.
    void remember(std::optional<QString> text, bool readWhole);
    bool pending() const { return text_->has_value(); }
    // Copies the remembered text aside (once); a failed copy throws and keeps
    // it remembered, so the caller's write does not go ahead. Safe to await
    // past the owner's end.
    QCoro::Task<void> beforeWrite(std::shared_ptr<KeyValueStore> store, std::shared_ptr<Logger> log) const;

private:
    static QCoro::Task<void> copyAside(QString key, std::shared_ptr<std::optional<QString>> text,
                                       std::shared_ptr<KeyValueStore> store, std::shared_ptr<Logger> log);

    QString key_;
    std::shared_ptr<std::optional<QString>> text_;
};
