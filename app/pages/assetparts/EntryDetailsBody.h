#pragma once

#include <QList>
#include <QString>

class QWidget;

// The body of a side panel over one registry entry: its name in 24-pt text
// (named nameId for tests and the legibility audit) over a sunken group of
// the given lines, the rest of the height left empty.
QWidget *entryDetailsBody(const QString &name, const QString &nameId, const QList<QWidget *> &lines);
