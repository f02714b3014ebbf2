/*
 * Defines the library's single function, which returns a static string literal.
 */
#include "ui/kit/UiLayer.h"

const char *ui::layerName() { return "ui"; }
