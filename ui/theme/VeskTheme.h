#pragma once

#include "ui/theme/VeskThemeData.h"

#include <QObject>

class QWidget;

// Publishes a look to the views below it. The application's holder is the
// root of every window; a subtree may get its own with attach(). Views read the
// look with of() when they paint and repaint on changed(); a new look thus
// reaches every open window at once without rebuilding anything.
class VeskTheme : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kMaxTextScale = 2.0;

    explicit VeskTheme(const VeskThemeData &data, QObject *parent = nullptr);

    const VeskThemeData &data() const { return data_; }
    // Replaces the look; notifies only when views would draw differently.
    void setData(const VeskThemeData &data);

    // The text scale the root application sets (platform scale times the
    // stored font scale). Kit texts use kitTextScale(), capped at 2.0.
    qreal textScale() const { return textScale_; }
    qreal kitTextScale() const { return qMin(textScale_, kMaxTextScale); }
    void setTextScale(qreal scale);

    // The root holder of the process, holding the fallback look until the
    // root application sets one. Its looks also drive the application's
    // palette and default font for stock widgets.
    static VeskTheme &application();
    // Makes `theme` the look of `root` and everything below it.
    static void attach(QWidget *root, VeskTheme *theme);
    // The holder nearest above `widget` (the application's when none is attached).
    static VeskTheme &holderFor(const QWidget *widget);
    static const VeskThemeData &of(const QWidget *widget) { return holderFor(widget).data(); }
    static const VeskThemeData &kFallbackTheme() { return VeskThemeData::fallback(); }
    // Moves on every new look or text scale of any holder and on every
    // attach: a cache keyed on the look (a list's row heights, asked for
    // every row of every layout) checks one number instead of the look.
    static quint64 revision();

signals:
    void changed();

private:
    void applyToApplication();

    VeskThemeData data_;
    qreal textScale_ = 1.0;
    bool isApplication_ = false;
};
