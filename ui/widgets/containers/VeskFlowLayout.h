#pragma once

#include <QLayout>
#include <QList>
#include <optional>
#include <utility>

// Items left to right, wrapping into further runs when the width is used up;
// each run is centred across (vertically within the run). Its size hint and
// its height at the last width asked are kept until the layout is invalidated
// (an item added, taken or changed): the page's layout asks for them often.
class VeskFlowLayout : public QLayout {
    Q_OBJECT
public:
    VeskFlowLayout(int spacing, int runSpacing, QWidget *parent = nullptr);
    ~VeskFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void invalidate() override;
    void setGeometry(const QRect &rect) override;
    int spacing() const override { return spacing_; }
    void setSpacing(int spacing) override {
        spacing_ = spacing;
        invalidate();
    }

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> items_;
    int spacing_;
    int runSpacing_;
    mutable std::optional<QSize> hint_;
    mutable std::optional<std::pair<int, int>> heightAt_; // width, height
};
