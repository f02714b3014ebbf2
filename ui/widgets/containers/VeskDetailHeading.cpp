#include "ui/widgets/containers/VeskDetailHeading.h"

#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>

VeskDetailHeading::VeskDetailHeading(const QString &title, const QString &note, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("veskDetailHeading"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    VeskTextOptions bold;
    bold.bold = true;
    row->addWidget(VeskText::primary13(title, bold), 0, Qt::AlignBottom);
    if (!note.isEmpty()) {
        // A note says something of the section (that no bid is read): where
        // the row is narrow it takes more lines rather than lose its words.
        auto *n = VeskText::secondary12(note);
        n->setObjectName(QStringLiteral("headingNote"));
        row->addWidget(n, 1, Qt::AlignBottom);
    } else {
        row->addStretch(1);
    }
}
