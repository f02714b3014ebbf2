#pragma once

class ChangeNotifier;

// What the home page reads of the dashboard's provider: whether the user is
// editing the dashboard. The provider registers itself under this type
// (registerAlias<HomepageEditing, …>()); while nothing is registered the
// dashboard is never being edited.
class HomepageEditing {
public:
    virtual ~HomepageEditing() = default;

    virtual bool isEditingHomepage() const = 0;
    // Notifies on every change that may touch the editing state.
    virtual ChangeNotifier &editingNotifier() = 0;
};
