#include "ui/shell/VeskWindowScaffold.h"

#include "ui/widgets/core/VeskText.h"

#include <QVBoxLayout>

VeskWindowScaffold::Parts VeskWindowScaffold::build(const QString &title, QWidget *child) {
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    VeskTextOptions centred;
    centred.align = Qt::AlignCenter;
    centred.maxLines = 1;
    auto *titleText = VeskText::primary13(title, centred);
    titleText->setObjectName(QStringLiteral("windowTitleText"));
    auto *stripBody = new QWidget;
    auto *stripLayout = new QVBoxLayout(stripBody);
    stripLayout->setContentsMargins(8, 0, 8, 0);
    stripLayout->addWidget(titleText, 0, Qt::AlignCenter);
    auto *strip = new VeskScaffold(stripBody, &VeskColor::surface);
    strip->setObjectName(QStringLiteral("windowTitleStrip"));
    // 26 px, taller only when the title grows past it with the text size.
    strip->setMinimumHeight(VeskWindowScaffold::kStripHeight);
    strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(strip);
    if (child) layout->addWidget(child, 1);
    return {body, titleText, strip};
}

VeskWindowScaffold::VeskWindowScaffold(const QString &title, QWidget *child, QWidget *parent)
    : VeskWindowScaffold(build(title, child), child, parent) {}

VeskWindowScaffold::VeskWindowScaffold(const Parts &parts, QWidget *child, QWidget *parent)
    : VeskScaffold(parts.body, &VeskColor::background, nullptr, parent), titleText_(parts.title), strip_(parts.strip),
      child_(child) {
    setObjectName(QStringLiteral("veskWindowScaffold"));
}

QString VeskWindowScaffold::title() const { return titleText_->text(); }
