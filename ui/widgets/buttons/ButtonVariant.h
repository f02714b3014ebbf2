#pragma once

// The colour scheme and padding of a VeskButton. The order is fixed: the
// colour tables are indexed by it.
enum class ButtonVariant { primary, secondary, destructive, outline, ghost, link, icon };
