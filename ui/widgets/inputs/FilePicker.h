#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// Opens the desktop's file picker for an existing file of any type without
// blocking the event loop, starting in `initialDirectory`. Gives the chosen
// file's path, none when cancelled. Tests answer it through VeskDialogSeam
// (kind "file").
QCoro::Task<std::optional<QString>> pickFilePath(QWidget *parent, const QString &dialogTitle = QString(),
                                                 const QString &initialDirectory = QString());
