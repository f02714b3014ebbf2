#pragma once

class VeskTable;

// How a screen reader sees a VeskTable, as a stock table view: a table whose
// children are its column headers (named by their titles, or by the spoken
// name of a header that shows none; sortable ones with a press action that
// sorts, the sort direction as their description) followed by its cells row
// by row (named by their values, each with its column's header, selected with
// their row, focused in the current row, with a press action that does what a
// click does). Only the cells asked for are ever made, so a long table costs
// nothing.
namespace VeskTableAccessible {
// Registers the table's interface factory with Qt (once).
void install();
// Tells assistive technology that the keyboard's place in `table` moved,
// unless it stands on `told`, the cell last told; returns where it stands.
QAccessible::Id focusMoved(VeskTable *table, QAccessible::Id told = 0);
} // namespace VeskTableAccessible
