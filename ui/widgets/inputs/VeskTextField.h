#pragma once

#include "ui/widgets/components/LoadingDetails.h"
#include "ui/widgets/core/VeskWidget.h"
#include "ui/widgets/inputs/TextFieldType.h"

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class VeskTextFieldBox;
class VeskTextView;

struct VeskTextFieldOptions {
    QString label;      // bold line above the field
    QString hintText;   // placeholder
    QString suffixText; // text at the field's end
    QWidget *suffix = nullptr;
    QWidget *prefix = nullptr;
    std::optional<QSize> prefixMaxSize;
    TextFieldType type = TextFieldType::text;
    TextFieldSize size = TextFieldSize::regular;
    bool autofocus = false;
    bool readOnly = false;
    bool enabled = true;
    bool obscureText = false;
    bool expands = false; // fills its parent's height
    bool monospace = false;
    std::optional<int> minLines;
    std::optional<int> maxLines;
    std::optional<LoadingDetails> loading;
    std::optional<QString> error;
    std::function<void(const QString &)> onSubmitted;
    std::function<void(const QString &)> onChanged;
};

// The kit's one text input: label, the field (filled, outlined, with prefix,
// suffix text, suffix or spinner), and an error line, all in the current look.
// Single-line fields edit in a QLineEdit, multi-line ones in a QPlainTextEdit
// that grows between its line limits; a monospace one holds machine text and
// wraps anywhere, any other wraps at word boundaries.
class VeskTextField : public VeskWidget {
    Q_OBJECT
public:
    explicit VeskTextField(const VeskTextFieldOptions &options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    const VeskTextFieldOptions &options() const { return options_; }

    void setError(std::optional<QString> error);
    void setLoading(std::optional<LoadingDetails> loading);
    void setFieldEnabled(bool enabled);

    bool isMultiLine() const;
    // Line limits as laid out: none for "unlimited".
    std::optional<int> effectiveMinLines() const;
    std::optional<int> effectiveMaxLines() const;
    QLineEdit *lineEdit() const { return line_; }
    QPlainTextEdit *textEdit() const { return plain_; }
    QWidget *editor() const;
    // Names the field for a screen reader: a field without a label, which
    // its hint would name otherwise ("0", "Generating deposit address..."),
    // takes this name in its editor, where the screen reader reads it.
    void setAccessibleName(const QString &name);
    VeskTextFieldBox *box() const { return box_; }
    VeskTextView *errorLine() const { return errorView_; }
    QFont editorFont() const;

    // A field of fixed height is as high as its label and error line need at
    // the width it was given: wrapped over two lines they make it taller.
    QSize sizeHint() const override;

    // Replaces the hint the field shows while empty.
    void setHintText(const QString &hint);

protected:
    void themeChanged() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void offerWholeHint();
    void revealAfterPress();
    // A read-only field's hint stands for what it is waiting for: once it
    // holds its text the hint is gone, also from what a screen reader reads
    // as the field's description.
    void applyHint();
    void applyLook();
    void applyPlainFilter();
    void fitPlainHeight();

    QString shownHint_; // the hint its tooltip holds while the hint is cut
    VeskTextFieldOptions options_;
    VeskTextView *labelView_ = nullptr;
    VeskTextFieldBox *box_;
    VeskTextView *errorView_ = nullptr;
    QLineEdit *line_ = nullptr;
    QPlainTextEdit *plain_ = nullptr;
    QString lastPlain_;
    bool settingText_ = false;
    int laidWidth_ = -1;
};
