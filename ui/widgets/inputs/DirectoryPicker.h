#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// Opens the desktop's own folder picker (through the XDG desktop portal when
// the platform theme offers it, else the desktop's or Qt's dialog) without
// blocking the event loop. Gives the chosen folder as a normalised path
// (no repeated or trailing separators, no "." segments, ".." resolved where
// possible), none when cancelled. Tests answer it through VeskDialogSeam.
QCoro::Task<std::optional<QString>> pickDirectoryPath(QWidget *parent, const QString &dialogTitle = QString(),
                                                      const QString &initialDirectory = QString());

// The path the picker gives for a chosen folder.
QString normaliseDirectoryPath(const QString &path);
