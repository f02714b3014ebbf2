#pragma once

#include <QLayout>
#include <QList>

// Items left to right, wrapping into further runs when the width is used up;
// each run is centred across (vertically within the run).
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
};
