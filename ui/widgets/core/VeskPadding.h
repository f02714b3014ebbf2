/*
 * Holds the child in a box layout whose margins are the insets; adding it there makes this widget
 * its parent.
 */
#pragma once

#include <QMargins>
#include <QVBoxLayout>
#include <QWidget>

// A child inside fixed insets.
class VeskPadding : public QWidget {
    Q_OBJECT
public:
    VeskPadding(const QMargins &padding, QWidget *child, QWidget *parent = nullptr) : QWidget(parent) {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(padding);
        l->addWidget(child);
    }
};
