/*
 * Mirrors the homepage's editing flag: the constructor takes the current value, then each change
 * signal runs follow(), which passes on only a real flip.
 */
#include "ui/shell/SidechainHomePageViewModel.h"

#include "core/interfaces/HomepageEditing.h"
#include "core/utils/ServiceLocator.h"

SidechainHomePageViewModel::SidechainHomePageViewModel()
    : SidechainHomePageViewModel(locator().maybeGet<HomepageEditing>()) {}

SidechainHomePageViewModel::SidechainHomePageViewModel(std::shared_ptr<HomepageEditing> homepage)
    : homepage_(std::move(homepage)) {
    // Without a homepage nothing is connected, so follow() never meets a null pointer and the flag
    // stays false.
    if (!homepage_) return;
    editing_ = homepage_->isEditingHomepage();
    subscription_ = connect(&homepage_->editingNotifier(), &ChangeNotifier::changed, this, [this] { follow(); });
}

void SidechainHomePageViewModel::follow() {
    const bool editing = homepage_->isEditingHomepage();
    if (editing == editing_) return;
    editing_ = editing;
    notifyListeners();
}

void SidechainHomePageViewModel::dispose() {
    disconnect(subscription_);
    BaseViewModel::dispose();
}
