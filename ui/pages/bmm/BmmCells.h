#pragma once

#include "ui/widgets/components/VeskStatusDot.h"
#include "ui/widgets/containers/VeskTableCell.h"

// Table cells of the BMM page.
namespace bmm_cells {

// Right-aligned figures.
VeskTableCell figure(const QString &text, std::optional<QColor> color = std::nullopt);
// A short id whose copy value is the whole one.
VeskTableCell shortId(const QString &shown, const QString &whole);
// A status dot in the tone's colour beside its text.
VeskTableCell dot(const QString &text, VeskStatusTone tone, std::optional<QString> copyValue = std::nullopt);

} // namespace bmm_cells
