#include "ui/shell/StartupErrorScreen.h"

#include "ui/widgets/core/VeskScaffold.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskText.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace StartupErrorScreen {

QWidget *build(const QString &error) {
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(16);
    column->addWidget(VeskText::primary24(QStringLiteral("Initialization Failed")));
    auto *text = new VeskSelectableText(error);
    text->setObjectName(QStringLiteral("startupErrorText"));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);

    auto *screen = new VeskScaffold(body);
    screen->setObjectName(QStringLiteral("startupErrorScreen"));
    screen->setWindowTitle(QStringLiteral("Initialization Failed"));
    screen->resize(800, 400);
    return screen;
}

void runErrorScreen(const QString &error, const QString &stack) {
    QString printed = QStringLiteral("Initialization failed:\n") + error + QLatin1Char('\n');
    if (!stack.isEmpty()) printed += stack + QLatin1Char('\n');
    std::fputs(printed.toLocal8Bit().constData(), stdout);
    std::fflush(stdout);

    // Shown before the others close, so the application never sees its last window go.
    QWidget *screen = build(error);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->show();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != screen && window->isVisible()) window->close();
}

} // namespace StartupErrorScreen
