#pragma once

class QWidget;

// The onboarding pages' body: content centred in a column at most `width`
// wide, in a scroll view that takes the page's height.
QWidget *centredScrollColumn(QWidget *content, int width);
