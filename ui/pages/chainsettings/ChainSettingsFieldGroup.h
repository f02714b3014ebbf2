#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QList>

class QBoxLayout;
class QVBoxLayout;
class VeskTextView;
class CopyButton;

// A panel of label/value rows with thin divider lines between them: the
// label at a fixed width in secondary text, the value selectable, and for a
// copyable row a copy button at its right. The value's first line reads on
// its label's baseline, however tall the copy button beside it. Where the
// panel is too narrow for the label column and the widest value, the labels
// wrap; where even a wrapped label leaves the value too little room, each
// label stands above its value.
class ChainSettingsFieldGroup : public VeskWidget {
    Q_OBJECT
public:
    struct Row {
        VeskTextView *label = nullptr;
        QWidget *value = nullptr;
        CopyButton *copy = nullptr;
    };

    explicit ChainSettingsFieldGroup(QWidget *parent = nullptr);

    // Adds a row; copyable rows copy the value's text.
    Row addRow(const QString &label, const QString &value, bool copyable = false);
    // A row whose value is a widget of the caller's.
    Row addWidgetRow(const QString &label, QWidget *value);
    const QList<Row> &rows() const { return rows_; }
    // The value text of the first row with this label, empty when none.
    QString valueOf(const QString &label) const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    int labelWidth() const;
    int leastLabelWidth() const;
    int widestValue() const;
    void fitLabels();
    // How far the value's first baseline lies below the label's when both
    // stand at the top of their sides (negative: above).
    static int baselineGap(const Row &r);

    // A row's layout and the columns of its two sides.
    struct Sides {
        QBoxLayout *row = nullptr;
        QVBoxLayout *label = nullptr;
        QVBoxLayout *value = nullptr;
    };

    QVBoxLayout *layout_;
    QList<Row> rows_;
    QList<Sides> sides_;
    QList<QWidget *> lines_;
};
