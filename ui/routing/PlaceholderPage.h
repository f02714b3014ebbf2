#pragma once

#include "ui/widgets/core/VeskScaffold.h"

// Stands for a page that is not built yet: it shows the page's name.
class PlaceholderPage : public VeskScaffold {
    Q_OBJECT
public:
    explicit PlaceholderPage(const QString &pageName, QWidget *parent = nullptr);

    const QString &pageName() const { return pageName_; }

private:
    QString pageName_;
};
