#pragma once

#include <QWidget>

// Marks a widget whose text is cut with an ellipsis by design (a table cell, a
// menu entry, a detail value): where the text does not fit, the cut is what
// the widget is meant to show. Everywhere else a cut text is a layout fault,
// which the legibility checks of the tests report.
namespace VeskElision {
inline constexpr const char *kProperty = "veskElidesOnPurpose";
inline void markOnPurpose(QWidget *w, bool on = true) { w->setProperty(kProperty, on); }
inline bool onPurpose(const QWidget *w) { return w->property(kProperty).toBool(); }
} // namespace VeskElision
