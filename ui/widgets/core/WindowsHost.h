#pragma once

#include <QLatin1String>
#include <QSysInfo>

// Whether the program runs on Windows, where the kit's menus and tables take
// that system's square corners and narrower insets. Asked once: tables ask
// for every row they paint, and the answer cannot change while we run.
inline bool windowsHost() {
    static const bool windows = QSysInfo::productType() == QLatin1String("windows");
    return windows;
}
