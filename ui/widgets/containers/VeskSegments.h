#pragma once

#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QStringList>
#include <functional>

class VeskTappable;

// A segmented switch: one segment per label, the selected one raised on the
// surface colour; a tap reports the segment's index (also the selected one's).
// It is one Tab stop whose Left and Right keys report the neighbouring
// segment and Home and End the first and the last. A switch that chooses a
// value or a filter is read as a group of radio buttons, one that shows
// another section below it as a tab list; the selected segment is what a
// screen reader hears as focused.
class VeskSegments : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    enum class Kind { choice, sections };

    VeskSegments(const QStringList &labels, int selectedIndex, std::function<void(int)> onSelected,
                 QWidget *parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return kind_; }

    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    // New texts for the same number of segments (a count beside each label);
    // the selection and the focus stay.
    void setLabels(const QStringList &labels);
    const QStringList &labels() const { return labels_; }
    QList<VeskTappable *> segments() const { return segments_; }
    void setOnSelected(std::function<void(int)> onSelected) { onSelected_ = std::move(onSelected); }

    std::optional<FocusShape> focusShape() const override;
    QAccessible::Role accessibleRole() const override {
        return kind_ == Kind::sections ? QAccessible::PageTabList : QAccessible::Grouping;
    }
    QWidget *accessibleCurrentChild() const override;
    // A screen reader names the group "Sections" unless the page named it.
    QString accessibleText() const override { return QStringLiteral("Sections"); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySelection();

    QStringList labels_;
    int selected_;
    Kind kind_ = Kind::choice;
    std::function<void(int)> onSelected_;
    QList<VeskTappable *> segments_;
};
