/*
 * Forwards the compact test to the style values and checks at compile time that both limits agree.
 */
#include "ui/shell/nav/CompactBarsWidth.h"

#include "ui/style/VeskStyleValues.h"

static_assert(CompactBarsWidth::value == int(VeskStyleValues::compactBarsWidth));

bool CompactBarsWidth::compact(const QWidget *widget) { return VeskStyleValues::compactBars(widget); }
