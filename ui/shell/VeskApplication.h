#pragma once

#include <QApplication>

// The program's application object. An exception that a slot or an event
// handler lets escape into event dispatch is logged here and the event
// counts as unhandled; the program goes on.
class VeskApplication : public QApplication {
    Q_OBJECT
public:
    VeskApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
