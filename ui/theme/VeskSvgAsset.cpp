/*
 * Maps each picture name to its text name and its packaged file through one constant table indexed
 * by the enum value. info() picks a row, all() exposes the rows for a walk over the whole set, and
 * resourcePath() turns a row's file into the path under which Qt finds it. The table is filled
 * from constants and never changes, so rows can be read at any time and references to them stay
 * valid while the program runs.
 */
#include "ui/theme/VeskSvgAsset.h"

#include <array>

// The build bundles exactly the files named in this table.
namespace {
// Row order must match the enum's declaration order, because lookups go by position and never
// compare the asset field. A row inserted or swapped out of order would shift names to the wrong
// pictures without a compile error. Too many rows do not compile, but a forgotten one leaves a
// zeroed last row with null strings. Names may share a file, as settings and tabSettings do with
// gear.svg.
const std::array<VeskSvgAssetInfo, VeskSvgAssets::kCount> kTable{{
    {VeskSvgAsset::arrowDown, "arrowDown", "assets/icons/arrow-down.svg"},
    {VeskSvgAsset::arrowDownUp, "arrowDownUp", "assets/icons/arrows-down-up.svg"},
    {VeskSvgAsset::arrowLeft, "arrowLeft", "assets/icons/arrow-left.svg"},
    {VeskSvgAsset::arrowUp, "arrowUp", "assets/icons/arrow-up.svg"},
    {VeskSvgAsset::bell, "bell", "assets/icons/bell.svg"},
    {VeskSvgAsset::check, "check", "assets/icons/check.svg"},
    {VeskSvgAsset::chevronDown, "chevronDown", "assets/icons/caret-down.svg"},
    {VeskSvgAsset::chevronLeft, "chevronLeft", "assets/icons/caret-left.svg"},
    {VeskSvgAsset::chevronRight, "chevronRight", "assets/icons/caret-right.svg"},
    {VeskSvgAsset::chevronUp, "chevronUp", "assets/icons/caret-up.svg"},
    {VeskSvgAsset::circle, "circle", "assets/icons/circle.svg"},
    {VeskSvgAsset::circleAlert, "circleAlert", "assets/icons/warning-circle.svg"},
    {VeskSvgAsset::circleCheck, "circleCheck", "assets/icons/check-circle.svg"},
    {VeskSvgAsset::circleX, "circleX", "assets/icons/x-circle.svg"},
    {VeskSvgAsset::clipboardPaste, "clipboardPaste", "assets/icons/clipboard-text.svg"},
    {VeskSvgAsset::clockClockwise, "clockClockwise", "assets/icons/clock-clockwise.svg"},
    {VeskSvgAsset::darkMode, "darkMode", "assets/icons/moon.svg"},
    {VeskSvgAsset::ellipsis, "ellipsis", "assets/icons/dots-three.svg"},
    {VeskSvgAsset::fileArrowUp, "fileArrowUp", "assets/icons/file-arrow-up.svg"},
    {VeskSvgAsset::folderOpen, "folderOpen", "assets/icons/folder-open.svg"},
    {VeskSvgAsset::hourglass, "hourglass", "assets/icons/hourglass.svg"},
    {VeskSvgAsset::iconCalendar, "iconCalendar", "assets/icons/money.svg"},
    {VeskSvgAsset::iconCheck, "iconCheck", "assets/icons/seal-check.svg"},
    {VeskSvgAsset::iconClose, "iconClose", "assets/icons/x.svg"},
    {VeskSvgAsset::iconCoins, "iconCoins", "assets/icons/coin-vertical.svg"},
    {VeskSvgAsset::iconConnectionStatus, "iconConnectionStatus", "assets/icons/broadcast.svg"},
    {VeskSvgAsset::iconCopy, "iconCopy", "assets/icons/copy.svg"},
    {VeskSvgAsset::iconInfo, "iconInfo", "assets/icons/info.svg"},
    {VeskSvgAsset::iconNetwork, "iconNetwork", "assets/icons/network.svg"},
    {VeskSvgAsset::iconPeers, "iconPeers", "assets/icons/user-list.svg"},
    {VeskSvgAsset::iconPending, "iconPending", "assets/icons/circle.svg"},
    {VeskSvgAsset::iconQuestion, "iconQuestion", "assets/icons/question.svg"},
    {VeskSvgAsset::iconRestart, "iconRestart", "assets/icons/arrows-clockwise.svg"},
    {VeskSvgAsset::iconSearch, "iconSearch", "assets/icons/magnifying-glass.svg"},
    {VeskSvgAsset::iconSuccess, "iconSuccess", "assets/icons/check-circle.svg"},
    {VeskSvgAsset::iconTerminal, "iconTerminal", "assets/icons/terminal-window.svg"},
    {VeskSvgAsset::iconTools, "iconTools", "assets/icons/wrench.svg"},
    {VeskSvgAsset::iconWarning, "iconWarning", "assets/icons/warning.svg"},
    {VeskSvgAsset::info, "info", "assets/icons/info.svg"},
    {VeskSvgAsset::lightDarkMode, "lightDarkMode", "assets/icons/circle-half.svg"},
    {VeskSvgAsset::lightMode, "lightMode", "assets/icons/sun.svg"},
    {VeskSvgAsset::lock, "lock", "assets/icons/lock.svg"},
    {VeskSvgAsset::minus, "minus", "assets/icons/minus.svg"},
    {VeskSvgAsset::plus, "plus", "assets/icons/plus.svg"},
    {VeskSvgAsset::refreshCw, "refreshCw", "assets/icons/arrows-clockwise.svg"},
    {VeskSvgAsset::search, "search", "assets/icons/magnifying-glass.svg"},
    {VeskSvgAsset::settings, "settings", "assets/icons/gear.svg"},
    {VeskSvgAsset::star, "star", "assets/icons/star.svg"},
    {VeskSvgAsset::tabSettings, "tabSettings", "assets/icons/gear.svg"},
    {VeskSvgAsset::wallet, "wallet", "assets/icons/wallet.svg"},
    {VeskSvgAsset::x, "x", "assets/icons/x.svg"},
}};
} // namespace

// Plain indexing without a range check: the argument must be a declared value. The last one, x,
// lands on row kCount - 1, which is why x has to stay last in the enum.
const VeskSvgAssetInfo &VeskSvgAssets::info(VeskSvgAsset asset) { return kTable[std::size_t(asset)]; }

// Points at the first row and carries no length, so callers stop after kCount rows.
const VeskSvgAssetInfo *VeskSvgAssets::all() { return kTable.data(); }

// mid(7) drops the seven characters of "assets/", so every file in the table must begin with
// exactly that folder. Names that share a file get equal paths.
QString VeskSvgAssets::resourcePath(VeskSvgAsset asset) {
    // "assets/icons/x.svg" is bundled as ":/vesk/icons/x.svg".
    return QStringLiteral(":/vesk/") + QLatin1String(info(asset).file).mid(7);
}
