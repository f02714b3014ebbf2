#pragma once

#include <QString>

// How a daemon's raw output is filtered and cleaned before it is shown or logged.

// Lines too frequent to be worth a log line: per-request traces, wallet sync
// chatter and block-by-block sync progress (only every 1000th block stays).
bool isSpam(const QString &text);

// Whether a daemon's output line reports an error by its own text (a level
// word such as ERROR, FATAL or panic, "error:" and the like). Standard error
// carries most daemons' whole log, so the stream alone says nothing.
bool isErrorLine(const QString &text);

// Removes terminal colour escapes (ESC [ digits and semicolons m).
QString stripColourEscapes(const QString &text);

// A start-up log line: one leading UTC timestamp (2024-01-02T03:04:05Z) and
// colour escapes removed, trimmed.
QString cleanStartupMessage(const QString &line);
