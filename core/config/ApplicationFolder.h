#pragma once

#include "core/utils/Instance.h"

#include <QProcessEnvironment>
#include <QString>

// The application data folder of a desktop program of the chain table, named
// after its application id (velmoras: com.corvanth.ridovuvi); created when
// missing. Throws StateError for an executable the table does not know, and
// what applicationFolder() throws.
QString applicationSupportDir(const QString &executableName = currentExecutableName(),
                              const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
