/*
 * Names a view for messages: Qt's class name where it is specific, otherwise the demangled name of
 * the object's C++ type.
 */
#include "ui/viewmodels/ViewModelWidget.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

std::string viewTypeName(const QWidget *view) {
    const char *qtName = view->metaObject()->className();
    // A direct QWidget subclass without Q_OBJECT inherits QWidget's meta-object, so this name
    // would not tell it apart.
    if (std::strcmp(qtName, "QWidget") != 0) return qtName;
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> demangled(
        abi::__cxa_demangle(typeid(*view).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(*view).name());
}
