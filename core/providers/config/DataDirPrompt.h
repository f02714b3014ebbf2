#pragma once

#include "core/classes/NetworkExtensions.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// The process-wide slot of the data-folder prompt a network switch shows when
// the orchestrator's plan demands a folder. The start-up stores the page that
// asks for it (given the asking page and the network) before the Bitcoin
// configuration provider exists; the prompt completes with the chosen folder,
// or nothing when the user left without one. While the slot is empty such a
// switch is declined.
namespace DataDirPrompt {
using Prompt = std::function<QCoro::Task<std::optional<QString>>(QObject *context, BitcoinNetwork network)>;

void install(Prompt prompt);
// Empties the slot (tests).
void clear();
// The installed prompt; empty when none is.
const Prompt &current();
} // namespace DataDirPrompt
