#pragma once

#include <QLayout>

// A control and its side control (a field and its button): the side control
// stands at the control's right, top-aligned, while the row holds both at
// their natural widths; in a narrower row it goes under the control, at its
// start. The control takes the rest of the width either way.
class VeskBesideOrBelow : public QLayout {
    Q_OBJECT
public:
    VeskBesideOrBelow(QWidget *main, QWidget *side, int spacing, QWidget *parent = nullptr);
    ~VeskBesideOrBelow() override;

    // Whether the side control stands beside the control in a row this wide.
    bool besideAt(int width) const;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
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
    // Lays the two out in `rect` (only measures unless `apply`); returns the height used.
    int arrange(const QRect &rect, bool apply) const;

    QLayoutItem *main_ = nullptr;
    QLayoutItem *side_ = nullptr;
    int spacing_;
};
