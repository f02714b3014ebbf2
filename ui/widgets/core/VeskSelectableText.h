#pragma once

#include "ui/widgets/core/VeskAccessible.h"

#include <QLabel>

class VeskThemeWatcher;

// Text the user can select and copy: 13 px in the look's forced family, else
// IBM Plex Mono, with the stock selection context menu.
// Named by its row's title (Version, Installed at), it reads its text as the
// description of that name.
class VeskSelectableText : public QLabel, public VeskAccessibleSource {
    Q_OBJECT
public:
    explicit VeskSelectableText(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    // The size of its monospaced text before the text scale (13 unless set);
    // it holds through every change of look.
    void setTextSize(qreal size);

    QAccessible::Role accessibleRole() const override { return QAccessible::StaticText; }
    QString accessibleText() const override { return text(); }
    QString accessibleValueText() const override;

    // As wide as its longest line: it wraps only where it is given less room
    // (a word-wrapped label otherwise asks for a narrower, "balanced" width
    // and breaks a short value with space free beside it).
    QSize sizeHint() const override;
    // Never lower than one line: a layout that asks by width (a settings
    // row) would otherwise squeeze the row below its texts.
    int heightForWidth(int width) const override;

private:
    void applyLook();
    qreal size_ = 13;
    VeskThemeWatcher *watcher_;
};
