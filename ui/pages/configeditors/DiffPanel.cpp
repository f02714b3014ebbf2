/*
 * Puts a header above a stack of two pages: page 0 holds a centred message, page 1 the diff lines.
 * refresh picks the page from the editor's state, and emptyText reads that choice back from the
 * stack, so no separate flag has to be kept in step.
 */
#include "ui/pages/configeditors/DiffPanel.h"

#include "ui/pages/configeditors/EditorText.h"

#include "ui/pages/configeditors/ConfigEditorBase.h"
#include "ui/pages/configeditors/DiffLinesView.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskSeparator.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

DiffPanel::DiffPanel(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("diffPanel"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *header = new QWidget;
    auto *hr = new QHBoxLayout(header);
    hr->setContentsMargins(16, 12, 16, 12);
    hr->addWidget(VeskText::secondary13(QStringLiteral("Diff"), boldText()));
    hr->addStretch(1);
    col->addWidget(header);
    col->addWidget(new VeskSeparator);
    stack_ = new QStackedWidget;
    auto *emptyPage = new QWidget;
    auto *el = new QVBoxLayout(emptyPage);
    el->addStretch(1);
    empty_ = VeskText::secondary13(QString(), alignedText(Qt::AlignCenter));
    empty_->setObjectName(QStringLiteral("diffEmpty"));
    el->addWidget(empty_);
    el->addStretch(1);
    stack_->addWidget(emptyPage);
    lines_ = new DiffLinesView;
    VeskFocusRing::wearRing(lines_);
    stack_->addWidget(lines_);
    col->addWidget(stack_, 1);
}

void DiffPanel::refresh(const ConfigEditorBase &m) {
    // Tested before the diff, so a missing configuration gets its own message whatever diffLines
    // returns.
    if (!m.hasSavedConfig()) {
        empty_->setText(QStringLiteral("No config file loaded"));
        stack_->setCurrentIndex(0);
        return;
    }
    // The hidden lines view keeps its previous lines here; they are replaced before page 1 is
    // shown again.
    if (m.diffLines().isEmpty()) {
        empty_->setText(QStringLiteral("No changes to show"));
        stack_->setCurrentIndex(0);
        return;
    }
    lines_->setLines(m.diffLines());
    stack_->setCurrentIndex(1);
}

// The label keeps its last message while the lines show, so the page index has to decide, not the
// text.
QString DiffPanel::emptyText() const { return stack_->currentIndex() == 0 ? empty_->text() : QString(); }
