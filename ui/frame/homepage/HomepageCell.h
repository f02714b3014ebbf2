#pragma once

#include "ui/frame/homepage/HomepageRows.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QPointer>
#include <functional>

// One card on the dashboard, made once per card id and kept while the view
// lives: it moves between rows and columns without being rebuilt, so the card
// keeps its state (its content is built again only for a new size). Outside
// edit mode it is "HomepageWidget-<id>" and shows the card. In edit mode it is
// "HomepageDrag-<id>": the card takes no input, a dashed outline in
// `textTertiary` lies over it, and a press that moves starts a drag; while
// dragged, its place ("HomepageDropPlace") is a `surface` box of its size.
class HomepageCell : public VeskWidget {
    Q_OBJECT
public:
    // Called with the pointer's offset in the cell and its screen position
    // when a drag starts.
    using DragStart = std::function<void(HomepageCell *cell, QPoint grabbedAt, QPoint global)>;

    HomepageCell(const HomepageWidgetEntry &entry, DragStart onDragStart, QWidget *parent = nullptr);

    QString id() const { return entry_.info.id; }
    WidgetSize widgetSize() const { return entry_.size; }
    QWidget *content() const { return content_; }
    // A new size builds the content again; anything else keeps it.
    void setEntry(const HomepageWidgetEntry &entry);
    void setEditing(bool editing);
    void setDragged(bool dragged);
    bool isDragged() const { return dragged_; }
    // The card's height at a width.
    int heightAt(int width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightAt(width); }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int heldHeight(int wanted) const;
    void build();
    void placeLayers();

    HomepageWidgetEntry entry_;
    DragStart onDragStart_;
    QWidget *content_ = nullptr;
    QWidget *outline_;
    QWidget *dropPlace_;
    bool editing_ = false;
    bool dragged_ = false;
    std::optional<QPoint> pressedAt_;
};
