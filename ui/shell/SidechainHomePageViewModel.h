#pragma once

#include "core/classes/BaseViewModel.h"

#include <memory>

class HomepageEditing;

// The home page's state: whether the dashboard is being edited (the top bar
// is then inert and the bottom bar gone). It notifies only when that changes,
// so the page is not rebuilt on every dashboard or balance update.
class SidechainHomePageViewModel : public BaseViewModel {
    Q_OBJECT
public:
    // Reads the registered HomepageEditing, if any.
    SidechainHomePageViewModel();
    explicit SidechainHomePageViewModel(std::shared_ptr<HomepageEditing> homepage);

    bool editingHomepage() const { return editing_; }
    void dispose() override;

private:
    void follow();

    std::shared_ptr<HomepageEditing> homepage_;
    QMetaObject::Connection subscription_;
    bool editing_ = false;
};
