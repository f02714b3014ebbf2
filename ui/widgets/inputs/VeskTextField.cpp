#include "ui/widgets/inputs/VeskTextField.h"

#include "ui/theme/VeskFonts.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskActionErrors.h"
#include "ui/widgets/core/VeskFocusRing.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskInputFilter.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Obscured fields show "•" for every character, whatever the desktop style uses.
class BulletStyle : public QProxyStyle {
public:
    BulletStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

QStyle *bulletStyle() {
    static QPointer<BulletStyle> style;
    if (!style) {
        style = new BulletStyle;
        style->setParent(qApp);
    }
    return style;
}
} // namespace

QSize VeskTextField::sizeHint() const {
    QSize s = VeskWidget::sizeHint();
    // A layout keeps a widget of fixed height at its hint, whatever its
    // height for the width: the hint follows the width here instead.
    if (sizePolicy().verticalPolicy() == QSizePolicy::Fixed && laidWidth_ > 0 && layout())
        s.setHeight(qMax(s.height(), layout()->totalHeightForWidth(laidWidth_)));
    return s;
}

void VeskTextField::resizeEvent(QResizeEvent *event) {
    VeskWidget::resizeEvent(event);
    if (width() == laidWidth_) return;
    // Its lines wrap anew in another width.
    fitPlainHeight();
    const int before = sizeHint().height();
    laidWidth_ = width();
    if (sizeHint().height() != before) updateGeometry();
}

VeskTextField::VeskTextField(const VeskTextFieldOptions &options, QWidget *parent)
    : VeskWidget(parent), options_(options) {
    setObjectName(QStringLiteral("veskTextField"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    if (!options_.label.isEmpty()) {
        VeskTextOptions bold;
        bold.bold = true;
        labelView_ = VeskText::primary13(options_.label, bold);
        labelView_->setObjectName(QStringLiteral("fieldLabel"));
        col->addWidget(labelView_);
        // Tab into a scrolled form shows what the field is for, not only its box.
        VeskFocusRing::revealWhole(this);
    }

    QWidget *editor = nullptr;
    if (isMultiLine()) {
        plain_ = new QPlainTextEdit;
        plain_->setFrameShape(QFrame::NoFrame);
        VeskScrollArea::useKitScrollBars(plain_);
        plain_->setPlaceholderText(options_.hintText);
        plain_->setReadOnly(options_.readOnly);
        plain_->setTabChangesFocus(true);
        plain_->document()->setDocumentMargin(0);
        plain_->setVerticalScrollBarPolicy(options_.expands ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAsNeeded);
        plain_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Machine text (a transaction, hex, a key) wraps anywhere. Word wrapping
        // searches the rest of an unbroken line for a break on every visual line,
        // so a pasted transaction of 200,000 characters held the window for
        // seconds; wrapping anywhere lays it out in one pass.
        plain_->setWordWrapMode(options_.monospace ? QTextOption::WrapAnywhere
                                                   : QTextOption::WrapAtWordBoundaryOrAnywhere);
        connect(plain_, &QPlainTextEdit::textChanged, this, [this] {
            applyHint();
            if (settingText_) return;
            applyPlainFilter();
            applyLook();
            if (options_.onChanged)
                VeskActionErrors::call(this, [f = options_.onChanged, t = plain_->toPlainText()] { f(t); });
        });
        editor = plain_;
    } else {
        line_ = new QLineEdit;
        line_->setFrame(false);
        line_->setPlaceholderText(options_.hintText);
        line_->setReadOnly(options_.readOnly);
        if (options_.type != TextFieldType::text) line_->setValidator(new VeskInputFilter(options_.type, line_));
        if (options_.obscureText) {
            line_->setEchoMode(QLineEdit::Password);
            line_->setStyle(bulletStyle());
            // A read-only secret cannot be selected (and so not copied) either.
            if (options_.readOnly) line_->setContextMenuPolicy(Qt::NoContextMenu);
        }
        connect(line_, &QLineEdit::textEdited, this, [this](const QString &t) {
            if (options_.onChanged) VeskActionErrors::call(this, [f = options_.onChanged, t] { f(t); });
        });
        // The hint shows only in an empty field, and so does its tooltip.
        connect(line_, &QLineEdit::textChanged, this, [this] {
            applyHint();
            offerWholeHint();
        });
        connect(line_, &QLineEdit::returnPressed, this, [this] {
            if (options_.onSubmitted)
                VeskActionErrors::call(this, [f = options_.onSubmitted, t = line_->text()] { f(t); });
        });
        editor = line_;
    }
    editor->setObjectName(QStringLiteral("fieldEditor"));
    editor->installEventFilter(this);
    // A screen reader names the field by its label (its hint when it has none).
    editor->setAccessibleName(options_.label.isEmpty() ? options_.hintText : options_.label);
    if (options_.autofocus) editor->setProperty("veskAutofocus", true);
    box_ = new VeskTextFieldBox(editor, options_.size);
    if (options_.prefix) box_->setPrefix(options_.prefix, options_.prefixMaxSize);
    box_->setSuffixText(options_.suffixText);
    if (options_.suffix) box_->setSuffix(options_.suffix);
    col->addWidget(box_, options_.expands ? 1 : 0);
    // Lines are read from the top: a box given more height than its lines
    // keeps them there rather than centring them.
    if (plain_ && !options_.expands) box_->layout()->setAlignment(plain_, Qt::AlignTop);
    errorView_ = VeskText::primary12(QString());
    errorView_->setObjectName(QStringLiteral("fieldError"));
    col->addWidget(errorView_);
    if (options_.expands) setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    else setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    setError(options_.error);
    setLoading(options_.loading);
    setFieldEnabled(options_.enabled);
    applyLook();
    if (options_.autofocus) {
        QPointer<QWidget> e = editor;
        QTimer::singleShot(0, this, [e] {
            if (e) e->setFocus(Qt::OtherFocusReason);
        });
    }
}

void VeskTextField::setAccessibleName(const QString &name) {
    QWidget::setAccessibleName(name);
    if (options_.label.isEmpty()) editor()->setAccessibleName(name.isEmpty() ? options_.hintText : name);
}

// A one-line empty field narrower than its hint cuts the hint with an
// ellipsis: the whole hint is then its tooltip, until text replaces the hint.
void VeskTextField::offerWholeHint() {
    if (!line_) return;
    const QString hint = line_->placeholderText();
    const QMargins m = line_->textMargins();
    // QLineEdit's own inner margin of 2 at each side.
    const int room = line_->width() - m.left() - m.right() - 4;
    // Measured as Qt cuts it: a whole-pixel width rounded down misses a hint
    // a fraction of a pixel too wide.
    const bool cut = !hint.isEmpty() && line_->text().isEmpty() &&
                     QFontMetrics(line_->font()).elidedText(hint, Qt::ElideRight, room) != hint;
    if (cut && (line_->toolTip().isEmpty() || line_->toolTip() == shownHint_)) {
        line_->setToolTip(hint);
        shownHint_ = hint;
    } else if (!cut && !shownHint_.isEmpty() && line_->toolTip() == shownHint_) {
        line_->setToolTip(QString());
        shownHint_.clear();
    }
}

void VeskTextField::setHintText(const QString &hint) {
    options_.hintText = hint;
    applyHint();
    offerWholeHint();
}

void VeskTextField::applyHint() {
    const bool held = options_.readOnly && !text().isEmpty();
    const QString hint = held ? QString() : options_.hintText;
    const QString was = line_ ? line_->placeholderText() : plain_->placeholderText();
    if (was == hint) return;
    if (line_) line_->setPlaceholderText(hint);
    if (plain_) plain_->setPlaceholderText(hint);
    // Qt reads the hint as the editor's description when it has none of its own.
    if (editor()->accessibleDescription().isEmpty()) VeskAccessible::notifyDescriptionChanged(editor());
}

bool VeskTextField::isMultiLine() const {
    const std::optional<int> max = effectiveMaxLines();
    return !max || *max != 1;
}

std::optional<int> VeskTextField::effectiveMinLines() const {
    if (options_.expands) return std::nullopt;
    return options_.minLines;
}

std::optional<int> VeskTextField::effectiveMaxLines() const {
    if (options_.expands) return std::nullopt;
    if (options_.maxLines) return options_.maxLines;
    if (!options_.minLines) return 1;
    return std::nullopt; // only a minimum: grows without limit
}

QWidget *VeskTextField::editor() const {
    if (line_) return line_;
    return plain_;
}

QString VeskTextField::text() const { return line_ ? line_->text() : plain_->toPlainText(); }

void VeskTextField::setText(const QString &text) {
    settingText_ = true;
    if (line_) {
        line_->setText(text);
        // A value shown read-only reads from its start; the end is what
        // scrolls out where the field is narrower (an edit keeps its cursor).
        if (line_->isReadOnly()) line_->setCursorPosition(0);
    } else {
        plain_->setPlainText(text);
        lastPlain_ = text;
    }
    settingText_ = false;
    applyLook();
}

void VeskTextField::setError(std::optional<QString> error) {
    options_.error = error;
    errorView_->setVisible(error.has_value());
    if (error) {
        errorView_->setText(*error);
        VeskTextStyle s = errorView_->textStyle();
        s.role = &VeskColor::error;
        errorView_->setTextStyle(s);
    }
    box_->setError(error.has_value());
    // The error is read with the field.
    VeskAccessible::setDescription(editor(), error.value_or(QString()));
}

void VeskTextField::setLoading(std::optional<LoadingDetails> loading) {
    options_.loading = loading;
    box_->setLoading(loading && loading->enabled, loading ? loading->description : QString());
}

void VeskTextField::setFieldEnabled(bool enabled) {
    options_.enabled = enabled;
    editor()->setEnabled(enabled);
    box_->setFieldEnabled(enabled);
    const Qt::CursorShape shape = enabled ? Qt::IBeamCursor : Qt::ForbiddenCursor;
    editor()->setCursor(shape);
    if (plain_) plain_->viewport()->setCursor(shape);
    box_->setCursor(shape);
}

QFont VeskTextField::editorFont() const {
    const auto &t = theme();
    const QString family = t.chrome().forcedFontFamily ? *t.chrome().forcedFontFamily
                           : options_.monospace        ? t.fontFamily(true)
                                                       : t.defaultFontFamily();
    QFont f = VeskFonts::font(family, false);
    // A small field (an amount) is lower, its text no smaller than the kit's field text.
    f.setPixelSize(qMax(1, int(std::lround((options_.size == TextFieldSize::small ? 12 : 13) * textScale()))));
    return f;
}

void VeskTextField::applyLook() {
    const auto &c = theme().colors();
    const bool terminal = theme().chrome().terminal;
    QWidget *e = editor();
    const QFont f = editorFont();
    if (e->font() != f) e->setFont(f);
    QPalette pal = e->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, c.text);
        pal.setColor(group, QPalette::Base, Qt::transparent);
        pal.setColor(group, QPalette::Window, Qt::transparent);
        pal.setColor(group, QPalette::PlaceholderText, terminal ? c.textMuted : c.textHint);
        pal.setColor(group, QPalette::Highlight, veskWithOpacity(c.primary, 0.2));
        pal.setColor(group, QPalette::HighlightedText, c.text);
    }
    e->setPalette(pal);
    if (plain_) {
        plain_->viewport()->setAutoFillBackground(false);
        fitPlainHeight();
    }
}

// Grows with its lines as they wrap in its width, between the limits. The
// document's own count knows only the lines it has laid out so far: a pasted
// ciphertext of three wrapped lines counted one, and showed its last line
// alone behind a scroll bar.
void VeskTextField::fitPlainHeight() {
    if (!plain_ || options_.expands) return;
    const QFont f = plain_->font();
    const QFontMetricsF fm(f);
    const std::optional<int> mn = effectiveMinLines(), mx = effectiveMaxLines();
    const qreal width = plain_->viewport()->width() - 2 * plain_->document()->documentMargin();
    int lines = 0;
    if (width <= 0) {
        lines = int(plain_->document()->documentLayout()->documentSize().height());
    } else {
        QTextOption wrap;
        wrap.setWrapMode(plain_->wordWrapMode());
        // Counted only as far as the most lines shown: a long paste is not laid out whole.
        const int cap = mx.value_or(1000);
        for (QTextBlock b = plain_->document()->begin(); b.isValid() && lines <= cap; b = b.next()) {
            QTextLayout layout(b.text(), f);
            layout.setTextOption(wrap);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid() && lines <= cap; line = layout.createLine()) {
                line.setLineWidth(width);
                ++lines;
            }
            layout.endLayout();
        }
    }
    int shown = qMax(1, lines);
    if (mn) shown = qMax(shown, *mn);
    if (mx) shown = qMin(shown, *mx);
    plain_->setFixedHeight(int(std::ceil(shown * fm.lineSpacing())) + 2);
}

void VeskTextField::applyPlainFilter() {
    if (options_.type == TextFieldType::text) {
        lastPlain_ = plain_->toPlainText();
        return;
    }
    const QString now = plain_->toPlainText();
    const std::optional<QString> kept = VeskInputFilter::apply(options_.type, now);
    const QString want = kept ? *kept : lastPlain_;
    if (want != now) {
        settingText_ = true;
        plain_->setPlainText(want);
        QTextCursor cur = plain_->textCursor();
        cur.movePosition(QTextCursor::End);
        plain_->setTextCursor(cur);
        settingText_ = false;
    }
    lastPlain_ = want;
}

void VeskTextField::themeChanged() {
    applyLook();
    VeskWidget::themeChanged();
}

namespace {
// Waits for the release of the press under way, once, then runs `done`.
class AfterRelease : public QObject {
public:
    AfterRelease(QObject *owner, std::function<void()> done) : QObject(owner), done_(std::move(done)) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonRelease && QGuiApplication::mouseButtons() == Qt::NoButton) {
            qApp->removeEventFilter(this);
            // After the release has reached the field, which selects by it.
            QTimer::singleShot(0, parent(), done_);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> done_;
};
} // namespace

// A press on the label, the box's padding or the error line, which take no
// press themselves, is a press on the field: a strip of a field at a view's
// edge shows little else. It went on to the form's frame, or nowhere, leaving
// typing in the field focused before.
void VeskTextField::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && editor()->isEnabled()) {
        editor()->setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    VeskWidget::mousePressEvent(event);
}

// A click on the strip of a field at a view's edge focuses it; the person
// then types where they cannot see. Once the press is released (a view that
// moved under the press would put its release elsewhere), the field scrolls
// into view, with its label where the view has room for both.
void VeskTextField::revealAfterPress() {
    auto reveal = [this] {
        if (!editor()->hasFocus()) return;
        for (QWidget *p = parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
            auto *area = qobject_cast<QScrollArea *>(p);
            if (!area || !area->widget() || !area->widget()->isAncestorOf(this)) continue;
            const bool whole = height() + 16 <= area->viewport()->height();
            area->ensureWidgetVisible(whole ? static_cast<QWidget *>(this) : box_, 0, 8);
        }
    };
    if (QGuiApplication::mouseButtons() == Qt::NoButton) QTimer::singleShot(0, this, reveal);
    else new AfterRelease(this, reveal);
}

bool VeskTextField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == editor()) {
        if (event->type() == QEvent::FocusIn && line_ && line_->isReadOnly()) {
            // Tab selects the whole value and puts the cursor at its end, which
            // scrolls a value wider than the field to its end. The selection
            // stays, made from the end back, so the field shows the start.
            QPointer<QLineEdit> edit = line_;
            QTimer::singleShot(0, this, [edit] {
                if (!edit || edit->selectedText() != edit->text() || edit->text().isEmpty()) return;
                edit->setSelection(int(edit->text().size()), -int(edit->text().size()));
            });
        }
        if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            revealAfterPress();
        if (event->type() == QEvent::FocusIn) box_->setFocused(true);
        if (event->type() == QEvent::FocusOut) box_->setFocused(false);
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange) offerWholeHint();
    }
    return false;
}
