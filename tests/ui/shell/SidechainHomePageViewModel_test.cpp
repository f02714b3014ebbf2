/*
 * Checks that the home page's view model passes on a dashboard's notice only if the editing flag
 * has changed, and reports no editing without a dashboard.
 */
#include "core/classes/ChangeNotifier.h"
#include "core/interfaces/HomepageEditing.h"
#include "core/utils/ServiceLocator.h"
#include "ui/shell/SidechainHomePageViewModel.h"

#include <gtest/gtest.h>

namespace {

class FakeHomepage : public ChangeNotifier, public HomepageEditing {
public:
    bool isEditingHomepage() const override { return editing; }
    ChangeNotifier &editingNotifier() override { return *this; }
    // Notifies even for an unchanged value, which is how a test produces a notice the model has to
    // swallow.
    void set(bool value) {
        editing = value;
        notifyListeners();
    }
    bool editing = false;
};

TEST(SidechainHomePageViewModelTest, NotifiesOnlyWhenEditingChanges) {
    auto homepage = std::make_shared<FakeHomepage>();
    SidechainHomePageViewModel model(homepage);
    int notified = 0;
    QObject::connect(&model, &ChangeNotifier::changed, [&notified] { ++notified; });
    homepage->set(false); // a dashboard update that is no edit
    EXPECT_EQ(notified, 0);
    homepage->set(true);
    EXPECT_TRUE(model.editingHomepage());
    // The same value again, so the count stays at 1.
    homepage->set(true);
    EXPECT_EQ(notified, 1);
    model.dispose();
    // A real change from true to false, yet a disposed model no longer passes it on.
    homepage->set(false);
    EXPECT_EQ(notified, 1);
}

TEST(SidechainHomePageViewModelTest, WithoutADashboardNothingIsEdited) {
    // The model built without an argument looks in the locator, which must hold no dashboard left
    // by another test.
    locator().reset();
    SidechainHomePageViewModel model;
    EXPECT_FALSE(model.editingHomepage());
}

} // namespace
