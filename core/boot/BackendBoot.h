#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// What the node mode says about booting the layer-1 stack. Only logged.
enum class BackendBoot { awaitChoice, remoteEnforcer, walletOnly, localBackends };

QString backendBootText(BackendBoot boot);

// Loads the registered NodeModeProvider and derives the decision from it.
QCoro::Task<BackendBoot> readBackendBoot();
