/*
 * Cuts every changed() connection on disposal, and files busy flags under an object's address
 * without dereferencing it.
 */
#include "core/classes/BaseViewModel.h"

void BaseViewModel::dispose() {
    ChangeNotifier::dispose();
    disconnect(this, &ChangeNotifier::changed, nullptr, nullptr);
}

void BaseViewModel::setBusyForObject(const void *object, bool value) {
    busyStates_.insert(quintptr(object), value);
    notifyListeners();
}
