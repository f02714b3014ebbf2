#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

// One target of the console: a daemon's command-line tool, or the enforcer's
// JSON methods. Immutable once built.
struct ConsoleService {
    using Exec = std::function<QCoro::Task<QString>(QString command, QStringList args)>;

    // "ridovuvi-cli", "bitcoin-cli", … or "enforcer-cli".
    QString name;
    // The name itself first, then the commands the target offers.
    QStringList commands;
    // Runs one command; the answer as text, failures as exceptions.
    Exec exec;
    // What the runs of this target belong to; the last copy of the console's
    // targets going (its view closed) stops the tools still running.
    std::shared_ptr<QObject> runs;
};
