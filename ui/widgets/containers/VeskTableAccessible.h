#pragma once

class VeskTable;

// How a screen reader sees a VeskTable: a table whose children are its column
// headers (named by their titles, sortable ones with a press action that
// sorts, the sort direction as their description) followed by its rows (named
// by their cell values, selected when they are the selection, focused when
// they are the current row, with a press action that does what a click does).
// Only the rows asked for are ever made, so a long table costs nothing.
namespace VeskTableAccessible {
// Registers the table's interface factory with Qt (once).
void install();
// Tells assistive technology that the keyboard's place in `table` moved.
void focusMoved(VeskTable *table);
} // namespace VeskTableAccessible
