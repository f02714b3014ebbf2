#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QList>
#include <QPointer>
#include <optional>

class Timer;

// A shimmering placeholder over content that is still loading: while enabled,
// the child's texts and boxes are drawn as bones with a sweep of light across
// them (one sweep every 3 s) and a hover tooltip tells what is loading; when
// disabled the child shows as it is. The bones are built once per enabling and
// kept while it stays enabled; only a new layout of the child rebuilds them.
class VeskSkeletonizer : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    // While enabled a screen reader hears the description, busy.
    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QString accessibleText() const override { return enabled_ ? description_ : QString(); }
    void addAccessibleState(QAccessible::State &state) const override { state.busy = enabled_; }

    struct Bone {
        QRectF rect;
        qreal radius = 0;
    };

    VeskSkeletonizer(QWidget *child, const QString &description, bool enabled, QWidget *parent = nullptr);

    QWidget *child() const { return child_; }
    QString description() const { return description_; }
    void setDescription(const QString &description);
    bool isSkeletonEnabled() const { return enabled_; }
    void setSkeletonEnabled(bool enabled);

    bool hasCachedSkeleton() const { return cachedSkeleton_.has_value(); }
    QList<Bone> bones();
    // The sweep's position from -0.5 to 1.5 at a clock time.
    static qreal sweepAt(qint64 elapsedMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void themeChanged() override;

private:
    friend class VeskSkeletonOverlay;
    void applyEnabled();
    QList<Bone> buildBones() const;

    QPointer<QWidget> child_;
    QWidget *overlay_;
    QString description_;
    bool enabled_;
    std::optional<QList<Bone>> cachedSkeleton_;
    std::optional<bool> cachedEnabled_;
    Timer *timer_;
};
