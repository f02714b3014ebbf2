#pragma once

#include "ui/widgets/core/QtPage.h"

#include <memory>

class HomepageProvider;
class HomepageView;

// The dashboard tab: the page body around the dashboard view over the shell's
// homepage provider (a placeholder where none is registered, as in tests of
// the frame alone).
class SidechainHomepagePage : public QtPage {
    Q_OBJECT
public:
    explicit SidechainHomepagePage(std::shared_ptr<HomepageProvider> provider, QWidget *parent = nullptr);

    // Null for the placeholder.
    HomepageView *view() const { return view_; }

private:
    SidechainHomepagePage(HomepageView *view, QWidget *parent);
    HomepageView *view_;
};
