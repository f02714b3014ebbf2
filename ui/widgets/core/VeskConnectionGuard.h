#pragma once

#include <QObject>

// The receiver of a widget's connections to senders that outlive it: the
// application (focusChanged), a look, a provider, the router. Qt cuts a
// connection whose context is the widget only in ~QObject, after ~QWidget has
// deleted the children, and deleting a child can make such a sender emit (a
// focused control going away moves the focus): the slot would then run on a
// widget whose own destructor has already ended. Connect those signals to the
// guard, with a lambda over `this`, and declare the guard as the widget's last
// member: it is destroyed first, as soon as the widget's destructor has run,
// and its connections and queued calls end with it.
class VeskConnectionGuard : public QObject {
public:
    VeskConnectionGuard() = default;
};
