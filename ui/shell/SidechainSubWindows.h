/*
 * Fixed requests for the log and debug windows, whose last texts, "logs" and "debug", are the
 * window types that pageFor tells apart.
 */
#pragma once

#include "core/providers/windows/WindowRequest.h"

// The two sub-windows the home page opens.
struct SidechainSubWindows {
    static inline const VeskWindow logs{QStringLiteral("Logs"), QSizeF(800, 600), QPointF(100, 100),
                                        QStringLiteral("logs")};
    static inline const VeskWindow debug{QStringLiteral("Debug Window"), QSizeF(900, 700), QPointF(100, 100),
                                         QStringLiteral("debug")};
};
