#pragma once

#include "ui/widgets/core/QtPage.h"

// The dashboard tab: the page body around the dashboard of the product's
// homepage provider (a placeholder until the dashboard exists).
class SidechainHomepagePage : public QtPage {
    Q_OBJECT
public:
    explicit SidechainHomepagePage(QWidget *parent = nullptr);
};
