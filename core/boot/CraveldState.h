#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/config/Binary.h"

#include <QMetaObject>
#include <memory>
#include <optional>

class BackendStateSource;
class BinaryProvider;

// The orchestrator daemon's state for the pages: its descriptor from the
// binary provider and whether the backend state mirror hears from it.
// Notifies whenever either of them does.
class CraveldState : public ChangeNotifier {
    Q_OBJECT
public:
    // Both are taken from the service locator (they must be registered).
    explicit CraveldState(QObject *parent = nullptr);
    ~CraveldState() override;

    // The first Craveld descriptor of the binary provider; throws StateError when none.
    BinaryPtr binary() const;
    // A status list arrived and the orchestrator answers.
    bool connected() const;
    bool initializingBinary() const;
    bool stoppingBinary() const;
    std::optional<QString> startupError() const;
    // That the daemon's port is taken by another program, while it is; why
    // its starts fail (its executable missing, with the path), while they do;
    // "The orchestrator does not answer" while it does not and is not starting.
    std::optional<QString> connectionError() const;
    // Only what keeps the daemon from running, beyond its merely not
    // answering yet: the port conflict or why its starts fail.
    std::optional<QString> trouble() const;

    void dispose() override;

private:
    std::shared_ptr<BinaryProvider> binaries_;
    std::shared_ptr<BackendStateSource> mirror_;
    QMetaObject::Connection fromBinaries_;
    QMetaObject::Connection fromMirror_;
};
