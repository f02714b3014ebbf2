#pragma once

#include "ui/widgets/core/VeskWidget.h"

#include <QList>

class QVBoxLayout;
class VeskTextView;
class CopyButton;

// A panel of label/value rows with thin divider lines between them: the
// label at a fixed width in secondary text, the value selectable, and for a
// copyable row a copy button at its right.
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

protected:
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    int labelWidth() const;
    void fitLabels();

    QVBoxLayout *layout_;
    QList<Row> rows_;
    QList<QWidget *> lines_;
};
