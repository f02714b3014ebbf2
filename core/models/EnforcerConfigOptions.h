#pragma once

#include "core/models/EnforcerConfigOption.h"

#include <QList>

// The enforcer options the enforcer editor offers as a form, in their fixed
// order. Hidden rows (the node-RPC address, user and password, which follow
// bitcoin.conf through the daemon's sync) stay out of the form and its search.
namespace EnforcerConfigOptions {

const QList<EnforcerConfigOption> &all();
// all() without the hidden rows, in table order; a new list on each call.
QList<EnforcerConfigOption> editableOptions();

} // namespace EnforcerConfigOptions
