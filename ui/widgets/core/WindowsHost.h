#pragma once

#include <QLatin1String>
#include <QSysInfo>

// Whether the program runs on Windows, where the kit's menus and tables take
// that system's square corners and narrower insets.
inline bool windowsHost() { return QSysInfo::productType() == QLatin1String("windows"); }
