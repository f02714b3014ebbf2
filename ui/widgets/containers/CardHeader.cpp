#include "ui/widgets/containers/CardHeader.h"

#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QVBoxLayout>

CardHeader::CardHeader(const QString &title, const QString &subtitle, std::optional<QString> errorText, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("cardHeader"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    VeskTextOptions bold;
    bold.bold = true;
    auto *t = VeskText::primary16(title, bold);
    t->setObjectName(QStringLiteral("cardTitle"));
    t->setAccessibleRole(QAccessible::Heading);
    col->addWidget(t);
    VeskTextOptions line;
    line.ellipsis = false;
    if (errorText) {
        // The look's error red, shaded to read on its fills: pure red reads
        // only 4:1 on the light looks' white and on Dorvane v2's dark cards.
        auto *e = VeskText::primary13(*errorText, line);
        VeskTextStyle st = e->textStyle();
        st.role = &VeskColor::error;
        e->setTextStyle(st);
        e->setObjectName(QStringLiteral("cardError"));
        // The outcome of what the person just did in the card: told as it
        // shows, wherever the focus is.
        e->setAccessibleRole(QAccessible::AlertMessage);
        col->addWidget(e);
    } else if (!subtitle.isEmpty()) {
        auto *s = VeskText::primary13(subtitle, line);
        VeskTextStyle st = s->textStyle();
        st.role = &VeskColor::textSecondary;
        s->setTextStyle(st);
        s->setObjectName(QStringLiteral("cardSubtitle"));
        col->addWidget(s);
    }
}
