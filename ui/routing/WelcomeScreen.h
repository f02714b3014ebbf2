#pragma once

#include <QString>

// The first screen of the create-wallet page.
enum class WelcomeScreen { initial, restore, success };

// "WelcomeScreen.initial", "WelcomeScreen.restore", "WelcomeScreen.success".
inline QString welcomeScreenText(WelcomeScreen screen) {
    switch (screen) {
    case WelcomeScreen::initial: return QStringLiteral("WelcomeScreen.initial");
    case WelcomeScreen::restore: return QStringLiteral("WelcomeScreen.restore");
    case WelcomeScreen::success: return QStringLiteral("WelcomeScreen.success");
    }
    return {};
}
