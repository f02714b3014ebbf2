/*
 * Builds the table that pairs each colour role's name with a pointer to its member, so code can
 * walk a palette without naming the fields. The table holds no colours: a caller applies an
 * entry's member pointer to the palette it wants to read or change.
 */
#include "ui/theme/VeskColor.h"

const std::array<VeskColor::RoleInfo, VeskColor::kRoleCount> &VeskColor::roles() {
// Takes name and pointer from one token, so they can't drift apart: text gives "text" and
// &VeskColor::text.
#define VESK_ROLE(name)                                                                                                \
    RoleInfo { #name, &VeskColor::name }
    // A new role needs its field, its line here and a higher kRoleCount. Too many lines fail to
    // compile, but too few leave null names and null member pointers at the end.
    static const std::array<RoleInfo, kRoleCount> table{{
        VESK_ROLE(background),
        VESK_ROLE(surface),
        VESK_ROLE(popover),
        VESK_ROLE(surfaceSecondary),
        VESK_ROLE(border),
        VESK_ROLE(divider),
        VESK_ROLE(shadow),
        VESK_ROLE(text),
        VESK_ROLE(textSecondary),
        VESK_ROLE(textTertiary),
        VESK_ROLE(textMuted),
        VESK_ROLE(primary),
        VESK_ROLE(icon),
        VESK_ROLE(error),
        VESK_ROLE(success),
        VESK_ROLE(info),
        VESK_ROLE(orange),
        VESK_ROLE(orangeText),
        VESK_ROLE(orangeBackground),
        VESK_ROLE(calloutBackground),
        VESK_ROLE(chipBackground),
        VESK_ROLE(primaryButtonBackground),
        VESK_ROLE(primaryButtonText),
        VESK_ROLE(primaryButtonHover),
        VESK_ROLE(secondaryButtonBackground),
        VESK_ROLE(secondaryButtonText),
        VESK_ROLE(secondaryButtonHover),
        VESK_ROLE(destructiveButtonBackground),
        VESK_ROLE(destructiveButtonText),
        VESK_ROLE(destructiveButtonHover),
        VESK_ROLE(outlineButtonText),
        VESK_ROLE(outlineButtonBorder),
        VESK_ROLE(outlineButtonHover),
        VESK_ROLE(iconButtonText),
        VESK_ROLE(ghostButtonHover),
        VESK_ROLE(linkButtonText),
        VESK_ROLE(tabSelected),
        VESK_ROLE(textHint),
        VESK_ROLE(tabUnselected),
    }};
#undef VESK_ROLE
    return table;
}
