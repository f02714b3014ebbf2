#pragma once

#include "explorer/v1/explorer.pb.h"

#include <QString>
#include <memory>
#include <optional>

// What the explorer's detail panel is asked to show. Targets are never
// compared by value: every open makes a new one, and so a new load.
struct ExplorerTarget {
    enum class Kind { block, transaction, deposit, address, search };

    Kind kind = Kind::search;
    // The block hash (empty for a block by height), the txid, the deposit's
    // activity id, the address or the search text.
    QString id;
    // A block asked for by height; kept wide so a typed height out of range
    // is refused rather than wrapped into another block.
    std::optional<qint64> height;
    // A deposit: the activity row it was opened from.
    std::optional<explorer::v1::Activity> activity;
    // A block asked for by a typed height: the text as typed, which a refusal
    // names (no 64-bit number may hold it).
    QString typedHeight;

    static std::shared_ptr<const ExplorerTarget> block(const QString &hash, std::optional<qint64> height = {}) {
        return make({Kind::block, hash, height, {}});
    }
    // A typed whole number; one past every 64-bit number has no height.
    static std::shared_ptr<const ExplorerTarget> blockAtTypedHeight(const QString &typed) {
        bool ok = false;
        const qint64 height = typed.toLongLong(&ok);
        return make({Kind::block, QString(), ok ? std::optional<qint64>(height) : std::nullopt, {}, typed});
    }
    static std::shared_ptr<const ExplorerTarget> transaction(const QString &txid) {
        return make({Kind::transaction, txid, {}, {}});
    }
    static std::shared_ptr<const ExplorerTarget> deposit(const explorer::v1::Activity &activity) {
        return make({Kind::deposit, QString::fromStdString(activity.id()), {}, activity});
    }
    static std::shared_ptr<const ExplorerTarget> address(const QString &address) {
        return make({Kind::address, address, {}, {}});
    }
    static std::shared_ptr<const ExplorerTarget> search(const QString &text) {
        return make({Kind::search, text, {}, {}});
    }

private:
    static std::shared_ptr<const ExplorerTarget> make(ExplorerTarget t) {
        return std::make_shared<const ExplorerTarget>(std::move(t));
    }
};

using ExplorerTargetPtr = std::shared_ptr<const ExplorerTarget>;
