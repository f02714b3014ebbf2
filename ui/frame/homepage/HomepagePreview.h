#pragma once

#include "core/models/HomepageWidgetInfo.h"

class QWidget;

// A card's view made only to be looked at (library tiles, the size dialog,
// cards in edit mode): neither it nor anything in it takes the pointer or the
// keyboard focus.
void makeInert(QWidget *view, bool inert = true);
QWidget *homepagePreview(const HomepageWidgetInfo &info, WidgetSize size);
// The label of a size: "Bar", "Half Width", "Full Width".
QString widgetSizeLabel(WidgetSize size);
