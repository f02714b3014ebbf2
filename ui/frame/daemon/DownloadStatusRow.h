#pragma once

#include "core/providers/downloads/DownloadProgress.h"

#include <QWidget>

// A running download of a daemon's executable: its message and a bar, the
// sizes in the tooltip ("… so far (size unknown)" while the total is unknown).
class DownloadStatusRow : public QWidget {
    Q_OBJECT
public:
    DownloadStatusRow(const QString &name, const DownloadProgress &progress, QWidget *parent = nullptr);

    static QString tooltipText(const QString &name, const DownloadProgress &progress);
};
