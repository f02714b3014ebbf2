#pragma once

#include "core/models/HomepageWidgetInfo.h"
#include "ui/widgets/core/VeskConnectionGuard.h"

#include <QHash>
#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

class HomepageProvider;
class HomepageRoundBadge;
class QGraphicsOpacityEffect;
class VeskTappable;

// The card library: every catalogue entry as a tile with a live preview, in
// groups, half cards paired. A tile on the dashboard shows a check and 45 %
// opacity; a placed card with a single size cannot be chosen. Choosing opens
// the size dialog; its size is added to the edit copy and the library closes.
// It follows the provider: tiles turn placed as soon as the edit copy changes.
class WidgetLibrary : public QWidget {
    Q_OBJECT
public:
    explicit WidgetLibrary(std::shared_ptr<HomepageProvider> provider, QWidget *parent = nullptr);

    // Opens the library as a sheet over the window of `context` (at most 88 %
    // of its height) and completes when it closes.
    static QCoro::Task<void> show(QWidget *context, std::shared_ptr<HomepageProvider> provider);

    // As tall as the whole list; the sheet caps it.
    QSize sizeHint() const override;

    QWidget *tile(const QString &id) const;
    bool isPlaced(const QString &id) const;
    bool isChoosable(const QString &id) const;
    // The size dialog for the entry, then the pick; what a click on a choosable tile does.
    QCoro::Task<void> pick(QString id);

private:
    struct Tile {
        HomepageWidgetInfo info;
        QWidget *box = nullptr;
        VeskTappable *tap = nullptr;
        QGraphicsOpacityEffect *fade = nullptr;
        HomepageRoundBadge *badge = nullptr;
    };
    QWidget *makeTile(const HomepageWidgetInfo &info);
    std::optional<WidgetSize> currentSize(const HomepageWidgetInfo &info) const;
    void follow();

    std::shared_ptr<HomepageProvider> provider_;
    QWidget *list_ = nullptr;
    QHash<QString, Tile> tiles_;
    VeskConnectionGuard guard_; // last member: destroyed first
};
