/*
 * Fixes both sides to one size, so no layout stretches it.
 */
#pragma once

#include <QWidget>

// An empty square gap.
class VeskSpacing : public QWidget {
    Q_OBJECT
public:
    explicit VeskSpacing(int size, QWidget *parent = nullptr) : QWidget(parent) { setFixedSize(size, size); }
};
