#pragma once

#include <QObject>

// The main window's root router, constructed without arguments and
// registered once per process. Routes are matched by name; the route table
// and the guards of the home route are added with the home page.
class AppRouter : public QObject {
    Q_OBJECT
public:
    explicit AppRouter(QObject *parent = nullptr) : QObject(parent) {}
};
