#pragma once

#include <QString>
#include <exception>
#include <functional>

// An error handler for detach() that logs "<what> failed: <error>" as an error,
// for work started from a click or a slot whose failure has nowhere else to go.
std::function<void(std::exception_ptr)> logFailure(QString what);
