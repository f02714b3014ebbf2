/*
 * Translates the textarea's options into text field options before the base constructor runs, so
 * the field is built with both line limits set; editing itself stays in VeskTextField.
 */
#include "ui/widgets/inputs/VeskTextarea.h"

namespace {
VeskTextFieldOptions areaOptions(const VeskTextareaOptions &a) {
    VeskTextFieldOptions o;
    o.hintText = a.hintText;
    o.label = a.label;
    o.minLines = a.minLines;
    o.maxLines = a.maxLines;
    o.autofocus = a.autofocus;
    o.enabled = a.enabled;
    o.monospace = a.monospace;
    return o;
}
} // namespace

VeskTextarea::VeskTextarea(const VeskTextareaOptions &options, QWidget *parent)
    : VeskTextField(areaOptions(options), parent) {
    setObjectName(QStringLiteral("veskTextarea"));
}
