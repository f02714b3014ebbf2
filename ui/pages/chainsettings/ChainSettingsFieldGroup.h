#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QList>

class QVBoxLayout;
class VeskTextView;
class CopyButton;

// A panel of label/value rows with thin divider lines between them: the
// label at a fixed width in secondary text, the value selectable, and for a
// copyable row a copy button at its right. Where the panel is too narrow for
// the label column and the widest value, the labels wrap; where even a
// wrapped label leaves the value too little room, each label stands above
// its value.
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

    QVBoxLayout *layout_;
    QList<Row> rows_;
    QList<QWidget *> lines_;
};
