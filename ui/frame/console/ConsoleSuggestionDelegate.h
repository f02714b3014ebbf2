#pragma once

#include <QStyledItemDelegate>

// One suggestion row: the command word in the monospaced font, the target's
// name in a small frame when the console has several targets, and on the
// first row (the one Tab takes) a highlight and the hint "tab".
class ConsoleSuggestionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The target's name of a row; empty when no tag is shown.
    static constexpr int TagRole = Qt::UserRole + 1;
    static constexpr int kRowHeight = 24;

    explicit ConsoleSuggestionDelegate(QWidget *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QFont font(qreal size) const;
    QWidget *view_;
};
