#pragma once

#include "core/classes/ChangeNotifier.h"

// The state a page binds to. The page re-renders on changed(); a disposed view
// model never notifies again.
class BaseViewModel : public ChangeNotifier {
    Q_OBJECT
public:
    explicit BaseViewModel(QObject *parent = nullptr) : ChangeNotifier(parent) {}
};
