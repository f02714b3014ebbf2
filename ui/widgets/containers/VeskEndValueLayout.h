#pragma once

#include <QLayout>
#include <QList>

// A title at the start and a value at the end of one line, while both fit
// at their natural widths; otherwise the value goes below the title, at the
// end, so that neither is broken to make room for the other. With
// cutLongValue, a value wider than half the line (an id, a hash) stays on
// the title's line and is cut there, as long as the title fits beside half
// a line; its natural width then counts no more than its least.
class VeskEndValueLayout : public QLayout {
    Q_OBJECT
public:
    VeskEndValueLayout(QWidget *title, QWidget *value, int spacing, int lineSpacing, QWidget *parent = nullptr);
    ~VeskEndValueLayout() override;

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

    // Whether the value shares the title's line at the given width.
    bool oneLineAt(int width) const;
    void setCutLongValue(bool on);

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> items_; // the title, then the value
    // A value longer than half the line, beside a title that leaves it half.
    bool cutsValueAt(int width) const;

    int spacing_;
    int lineSpacing_;
    bool cutLongValue_ = false;
};
