#pragma once

// What reaches assistive technology of the names, descriptions and values
// widgets set. Qt tells each set as a change: also of a widget not shown yet (a page
// or a dialog's rows being built, some gone again before a screen reader
// reads them), of one hidden since, and again when a page sets what it
// already had. The gate lets a name, description or value change through only for
// a shown object, and only when it differs from what was last told of it;
// one held back while the object was hidden is told as it shows again, if it
// then differs. A list or table view's row is told focused only while the
// view holds the focus. Everything else passes unchanged.
namespace VeskAccessibleGate {
// Places the gate between the program and the platform's bridge, or the
// handler installed before it (a test's listener). Idempotent; placed again
// in front of a handler installed since.
void install();
} // namespace VeskAccessibleGate
