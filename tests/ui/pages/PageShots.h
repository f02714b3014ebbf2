#pragma once

// Kept for files written before the helper moved to tests/support/ui.
#include "tests/support/ui/PageShots.h"
