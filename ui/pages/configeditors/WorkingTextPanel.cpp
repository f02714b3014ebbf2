#include "ui/pages/configeditors/WorkingTextPanel.h"

#include "ui/pages/configeditors/EditorText.h"
#include "ui/theme/VeskColor.h"
#include "ui/theme/VeskContrast.h"

#include "ui/pages/configeditors/ConfigEditorBase.h"
#include "ui/theme/VeskFonts.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskSeparator.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/core/VeskThemeWatcher.h"
#include "ui/widgets/loaders/VeskCircularProgressIndicator.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cmath>

namespace {
const QColor kModified = veskArgb(0xFFF7931E);
const QColor kSaved = veskHealthyGreen();
} // namespace

WorkingTextPanel::WorkingTextPanel(QString title, QString hint, std::function<void(const QString &)> onEdited,
                                   bool withStatus, QWidget *parent)
    : QWidget(parent), onEdited_(std::move(onEdited)) {
    setObjectName(QStringLiteral("workingTextPanel"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    header_ = new QWidget;
    auto *hr = new QGridLayout(header_);
    hr->setContentsMargins(16, 12, 16, 12);
    hr->setHorizontalSpacing(kHeaderGap);
    hr->setVerticalSpacing(4);
    // The title and the status keep their words whole. The note stands
    // between them while the row holds all three, else on a line of its own
    // under them (placeNote).
    heading_ = VeskText::secondary13(title, boldText());
    heading_->setObjectName(QStringLiteral("workingTextTitle"));
    heading_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    hr->addWidget(heading_, 0, 0, Qt::AlignTop);
    hr->setColumnStretch(1, 1);
    maskNote_ = VeskText::secondary12(QStringLiteral("Read-only while secrets are hidden"));
    maskNote_->setObjectName(QStringLiteral("maskNote"));
    status_ = VeskText::secondary12(QString());
    status_->setObjectName(QStringLiteral("saveStatus"));
    status_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    hr->addWidget(status_, 0, 2, Qt::AlignTop);
    placeNote();
    header_->installEventFilter(this);
    // Only once the header holds it: shown without a parent it would be a window.
    status_->setVisible(withStatus);
    col->addWidget(header_);
    separator_ = new VeskSeparator;
    col->addWidget(separator_);

    stack_ = new QStackedWidget;
    auto *spinnerPage = new QWidget;
    auto *sl = new QVBoxLayout(spinnerPage);
    sl->addStretch(1);
    auto *spinner = new VeskCircularProgressIndicator;
    spinner->setFixedSize(24, 24);
    sl->addWidget(spinner, 0, Qt::AlignHCenter);
    sl->addStretch(1);
    stack_->addWidget(spinnerPage);

    editor_ = new QPlainTextEdit;
    editor_->setObjectName(QStringLiteral("workingText"));
    editor_->setAccessibleName(title);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setPlaceholderText(hint);
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor_->setTabChangesFocus(true);
    editor_->viewport()->setAutoFillBackground(false);
    VeskScrollArea::useKitScrollBars(editor_);
    // Frameless in a wide panel, the caret alone is too faint a sign of the focus.
    VeskFocusRing::wearRing(editor_);
    auto *pad = new QWidget;
    auto *pl = new QVBoxLayout(pad);
    pl->setContentsMargins(16, 16, 16, 16);
    pl->addWidget(editor_);
    stack_->addWidget(pad);
    col->addWidget(stack_, 1);

    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        if (setting_) return;
        shown_ = editor_->toPlainText();
        if (onEdited_) onEdited_(shown_);
    });
    watcher_ = new VeskThemeWatcher(this, [this] {
        applyFont();
        applyStatusColour();
    });
    applyFont();
}

void WorkingTextPanel::placeNote() {
    auto *grid = static_cast<QGridLayout *>(header_->layout());
    const QMargins m = grid->contentsMargins();
    int need = maskNote_->sizeHint().width();
    for (QWidget *w : {heading_, status_})
        if (!w->isHidden()) need += kHeaderGap + w->sizeHint().width();
    const bool beside = header_->width() - m.left() - m.right() >= need;
    if (grid->indexOf(maskNote_) >= 0 && beside == noteBeside_) return;
    noteBeside_ = beside;
    grid->removeWidget(maskNote_);
    if (beside) grid->addWidget(maskNote_, 0, 1, Qt::AlignRight | Qt::AlignTop);
    else grid->addWidget(maskNote_, 1, 0, 1, 3);
}

bool WorkingTextPanel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == header_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) placeNote();
    return QWidget::eventFilter(watched, event);
}

void WorkingTextPanel::hideTitle() {
    heading_->setVisible(false);
    showHeader();
}

void WorkingTextPanel::showHeader() {
    // An empty header row would only leave a gap and a line above the text.
    const bool any = !heading_->isHidden() || !status_->isHidden() || !maskNote_->isHidden();
    header_->setVisible(any);
    separator_->setVisible(any);
}

void WorkingTextPanel::applyFont() {
    const VeskThemeData &t = watcher_->data();
    QFont f = VeskFonts::font(t.fontFamily(true), false);
    f.setPixelSize(qMax(1, int(std::lround(12 * VeskTheme::holderFor(this).kitTextScale()))));
    editor_->setFont(f);
    // However little room the window leaves, the text shows this many lines:
    // the page scrolls rather than squeeze the editor at a large text size.
    const QFontMetrics fm(f);
    const QMargins m = editor_->contentsMargins();
    editor_->setMinimumHeight(kMinLines * fm.lineSpacing() + int(2 * editor_->document()->documentMargin()) + m.top() +
                              m.bottom());
    QPalette p = editor_->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, t.colors().text);
    p.setColor(QPalette::PlaceholderText, t.colors().textSecondary);
    editor_->setPalette(p);
}

void WorkingTextPanel::applyStatusColour() {
    VeskTextStyle s = status_->textStyle();
    s.role = nullptr;
    // The word's own hue, shaded where it would read under 4.5:1 on the
    // look's fills (the green and the orange are too light for light looks).
    const VeskColor &c = watcher_->data().colors();
    s.color = VeskContrast::nearestShadeOnAll(unsaved_ ? kModified : kSaved,
                                              {c.background, c.surface, c.surfaceSecondary}, VeskContrast::kText);
    status_->setTextStyle(s);
}

void WorkingTextPanel::refresh(const ConfigEditorBase &m) {
    const bool unsaved = m.hasUnsavedChanges();
    status_->setText(unsaved ? QStringLiteral("• Modified") : QStringLiteral("• Saved"));
    unsaved_ = unsaved;
    applyStatusColour();

    stack_->setCurrentIndex(m.hasWorkingConfig() ? 1 : 0);
    const bool masked = m.textIsMasked();
    maskNote_->setVisible(masked);
    showHeader();
    if (editor_->isReadOnly() != masked) {
        editor_->setReadOnly(masked);
        // Read-only, the text still takes the caret and selects by key: the
        // caret is all that shows its focus, and a person may copy from it.
        if (masked) editor_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    const QString &want = m.shownWorkingText();
    if (want == shown_) return;
    // Keep the view where it was: the text changed from the form or a reload.
    const int scroll = editor_->verticalScrollBar() ? editor_->verticalScrollBar()->value() : 0;
    const int cursor = editor_->textCursor().position();
    setting_ = true;
    editor_->setPlainText(want);
    setting_ = false;
    shown_ = want;
    QTextCursor c = editor_->textCursor();
    c.setPosition(qMin(cursor, int(want.size())));
    editor_->setTextCursor(c);
    if (editor_->verticalScrollBar()) editor_->verticalScrollBar()->setValue(scroll);
}
