#pragma once

#include "ui/widgets/core/VeskScaffold.h"

class QVBoxLayout;

// Stands for a page that is not built yet: it shows the page's name, a line
// of what it was opened with, and any parts added below.
class PlaceholderPage : public VeskScaffold {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &pageName, const QString &detail = QString(), QWidget *parent = nullptr);

    const QString &pageName() const { return pageName_; }
    const QString &detail() const { return detail_; }
    void addDetail(QWidget *part);

private:
    PlaceholderPage(QWidget *body, const QString &pageName, const QString &detail, QWidget *parent);

    QString pageName_;
    QString detail_;
};
