#pragma once

#include "core/classes/ChangeNotifier.h"

#include <QHash>

// The state a page binds to. The page re-renders on changed(); a disposed view
// model never notifies again (providers that fire after the page is gone reach
// a disposed model and nothing happens), but still answers reads.
class BaseViewModel : public ChangeNotifier {
    Q_OBJECT
public:
    explicit BaseViewModel(QObject *parent = nullptr) : ChangeNotifier(parent) {}

    // Marks the model disposed and drops every listener.
    void dispose() override;

    // Busy flags, keyed by the identity of the object that is busy; each call
    // notifies (unless disposed), also when the flag did not change.
    void setBusy(bool value) { setBusyForObject(this, value); }
    void setBusyForObject(const void *object, bool value);
    bool busy(const void *object) const { return busyStates_.value(quintptr(object), false); }
    bool isBusy() const { return busy(this); }

    // Whether a view-model builder already ran its run-once ready hook for this model.
    bool onModelReadyCalled() const { return onModelReadyCalled_; }
    void setOnModelReadyCalled() { onModelReadyCalled_ = true; }

private:
    bool onModelReadyCalled_ = false;
    QHash<quintptr, bool> busyStates_;
};
