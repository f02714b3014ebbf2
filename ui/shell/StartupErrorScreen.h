#pragma once

#include <QString>

class QWidget;

// What a start-up failure leaves on screen: "Initialization Failed" and the
// error text, which the user can select and copy.
namespace StartupErrorScreen {

QWidget *build(const QString &error);

// Prints "Initialization failed:" and the error to standard output, closes
// every other window and shows the error screen in their place.
void runErrorScreen(const QString &error, const QString &stack = QString());

} // namespace StartupErrorScreen
