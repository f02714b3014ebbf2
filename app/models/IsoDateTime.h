#pragma once

// The date type moved to the core library, where the dashboard's stored
// layout uses it too.
#include "core/models/IsoDateTime.h"
