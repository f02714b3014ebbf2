#pragma once

#include <QString>

class QWidget;

// What a start-up failure leaves on screen: "Initialization Failed" and the
// report, which the user can select, copy and scroll. Built from stock Qt
// widgets with fixed colours and fonts only, so it still shows when the look,
// the kit or the bundled fonts are what failed.
namespace StartupErrorScreen {

// "Initialization failed:\n\n", the error and, when one is given, "\n\n" and
// the stack (start-up takes it where it caught the failure: our exceptions
// carry none of their own).
QString report(const QString &error, const QString &stack = QString());

// Writes the report and a line break to standard output; also to standard
// error when toStderr is set (no window can show it).
void printReport(const QString &report, bool toStderr = false);

// The screen over the report; a top-level widget unless given a parent.
QWidget *build(const QString &report, QWidget *parent = nullptr);

// Prints the report and shows the screen in place of the window's content
// (window: the main window, or nothing when it was not made yet, in which
// case the screen gets a window of its own). Every other window closes. The
// run has failed: however the process ends from here, its exit code is not 0.
void runErrorScreen(const QString &error, const QString &stack = QString(), QWidget *window = nullptr);

} // namespace StartupErrorScreen
