#pragma once

#include <QColor>
#include <initializer_list>

// Legibility of a colour on another, as the WCAG contrast ratio (1 to 21):
// 4.5 for body text, 3 for large text and for marks that are not text.
namespace VeskContrast {
constexpr double kText = 4.5;
constexpr double kLarge = 3.0;
// The parts of a control a person must see: an outline, a tick, a knob, a status mark.
constexpr double kNonText = 3.0;

// `top` painted over the opaque `under` (its opacity blended in).
QColor over(const QColor &top, const QColor &under);
// Relative luminance of an opaque sRGB colour (0 black to 1 white).
double luminance(const QColor &c);
// The ratio of `fg` (blended over `bg` when translucent) against `bg`.
double ratio(const QColor &fg, const QColor &bg);
// `c` itself when it reaches `target` on `against`, else the shade of the same
// hue and saturation whose lightness is nearest to c's and reaches it. Keeps
// c's opacity.
QColor nearestShade(const QColor &c, const QColor &against, double target);
// The same against each of `fills` in turn, made opaque first (over the
// first fill): a mark that may lie on any of a look's fills reads on each.
QColor nearestShadeOnAll(const QColor &c, std::initializer_list<QColor> fills, double target);
} // namespace VeskContrast
