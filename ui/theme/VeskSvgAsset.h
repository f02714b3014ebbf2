#pragma once

#include <QString>

// The kit's named pictures. Several names share a file.
enum class VeskSvgAsset {
    arrowDown,
    arrowDownUp,
    arrowLeft,
    arrowUp,
    bell,
    check,
    chevronDown,
    chevronLeft,
    chevronRight,
    chevronUp,
    circle,
    circleAlert,
    circleCheck,
    circleX,
    clipboardPaste,
    clockClockwise,
    darkMode,
    ellipsis,
    fileArrowUp,
    folderOpen,
    hourglass,
    iconCalendar,
    iconCheck,
    iconClose,
    iconCoins,
    iconConnectionStatus,
    iconCopy,
    iconInfo,
    iconNetwork,
    iconPeers,
    iconPending,
    iconQuestion,
    iconRestart,
    iconSearch,
    iconSuccess,
    iconTerminal,
    iconTools,
    iconWarning,
    info,
    lightDarkMode,
    lightMode,
    lock,
    minus,
    plus,
    refreshCw,
    search,
    settings,
    star,
    tabSettings,
    wallet,
    x,
};

struct VeskSvgAssetInfo {
    VeskSvgAsset asset;
    const char *name; // the value's name
    const char *file; // the packaged file, "assets/icons/….svg"
};

class VeskSvgAssets {
public:
    static constexpr int kCount = int(VeskSvgAsset::x) + 1;
    static const VeskSvgAssetInfo &info(VeskSvgAsset asset);
    static const VeskSvgAssetInfo *all(); // kCount entries, in declaration order
    // The Qt resource path of the asset's file.
    static QString resourcePath(VeskSvgAsset asset);
};
