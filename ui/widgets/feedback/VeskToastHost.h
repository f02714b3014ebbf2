#pragma once

#include "ui/widgets/feedback/VeskToast.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;
class Timer;
class VeskOverlayHost;
class VeskToastCard;

// The toasts of one window: the entries alive now and the layers that show
// them (one per screen corner in use, present only while it holds a toast).
class VeskToastHost : public QObject {
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;
    static constexpr int kHideMs = 220;
    static constexpr int kEdge = 16;
    static constexpr int kGap = 8;
    // Room beside the cards for their shadows.
    static constexpr int kShadowRoom = 16;

    static VeskToastHost *of(VeskOverlayHost *overlay);

    void enqueue(const QString &message, VeskToastVariant variant, VeskToastPosition position);

    // The cards alive now, in arrival order.
    QList<VeskToastCard *> cards() const;
    // The layer of a position while it holds toasts.
    QWidget *layer(VeskToastPosition position) const;
    int revision() const { return revision_; }

private:
    struct Entry {
        QString message;
        VeskToastVariant variant;
        VeskToastPosition position;
        Timer *timer = nullptr;
        bool visible = false;
        // Past the window's foot: held back until the toasts above it leave,
        // its four seconds starting once it shows.
        bool waiting = false;
        QPointer<VeskToastCard> card;
    };
    explicit VeskToastHost(VeskOverlayHost *overlay);
    void start(const std::shared_ptr<Entry> &entry);
    void dismiss(const std::shared_ptr<Entry> &entry);
    void remove(const std::shared_ptr<Entry> &entry);
    void relayout();
    QWidget *ensureLayer(VeskToastPosition position);

    VeskOverlayHost *overlay_;
    QList<std::shared_ptr<Entry>> entries_;
    QPointer<QWidget> layers_[3];
    int revision_ = 0;
};
