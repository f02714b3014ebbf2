#pragma once

#include "ui/widgets/core/VeskScaffold.h"

class VeskTextView;

// The frame of a sub-window: on the page background, a full-width title
// strip 26 px high in the surface colour with the title centred in 13-pt
// text, and the page filling the rest.
class VeskWindowScaffold : public VeskScaffold {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 26;

    VeskWindowScaffold(const QString &title, QWidget *child, QWidget *parent = nullptr);

    QString title() const;
    QWidget *child() const { return child_; }

private:
    struct Parts {
        QWidget *body;
        VeskTextView *title;
        QWidget *strip;
    };
    static Parts build(const QString &title, QWidget *child);
    VeskWindowScaffold(const Parts &parts, QWidget *child, QWidget *parent);

    VeskTextView *titleText_;
    QWidget *strip_;
    QWidget *child_;
};
