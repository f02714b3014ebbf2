#pragma once

#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/widgets/containers/VeskTableCell.h"

// A table cell drawn as a status dot of the tone, 6 px of space and the text.
void paintWithDot(VeskTableCell &cell, VeskStatusTone tone);
