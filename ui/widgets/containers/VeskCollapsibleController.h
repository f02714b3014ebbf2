#pragma once

#include "core/classes/ChangeNotifier.h"

// Whether a collapsible section is open; closed at first.
class VeskCollapsibleController : public ChangeNotifier {
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;
    bool isOpen() const { return open_; }
    void toggle() {
        open_ = !open_;
        notifyListeners();
    }

private:
    bool open_ = false;
};
