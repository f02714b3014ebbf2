#pragma once

#include <QString>
#include <functional>

class QWidget;
class VeskIconBoxButton;
class VeskTextField;

// The controls the asset explorer and the auction browser share.
namespace asset_page_parts {

// A search field with a 16 px magnifier in front; every change is reported.
VeskTextField *searchField(const QString &hint, const QString &accessibleName,
                           std::function<void(const QString &)> onChanged);
// The 40 px square "Refresh" button.
VeskIconBoxButton *refreshButton(std::function<void()> onTap);
// A centred spinner that fills its place, shown while a list loads.
QWidget *spinnerBox();

} // namespace asset_page_parts
