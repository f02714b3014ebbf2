#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class ConfigEditorBase;
class QPlainTextEdit;
class QStackedWidget;
class VeskTextView;
class VeskThemeWatcher;

// "Your Changes": the editor's working text, which the user may type into,
// under a header with the saved/modified status. The field is replaced only
// when the editor's text differs from what it holds, so typing never loses
// the cursor, while a form change, a preset, Reset, a save or a reload shows
// at once. While the text holds a hidden secret the field shows the masked
// text read-only (typing over a mask would store the mask).
class WorkingTextPanel : public QWidget {
    Q_OBJECT
public:
    // The lines of text the editor shows at the least, at any text size.
    static constexpr int kMinLines = 8;
    static constexpr int kHeaderGap = 8;

    WorkingTextPanel(QString title, QString hint, std::function<void(const QString &)> onEdited, bool withStatus = true,
                     QWidget *parent = nullptr);

    void refresh(const ConfigEditorBase &model);
    // Leaves out the panel's own title where the card holding it already
    // carries it (the Dorvane v2 layout).
    void hideTitle();

    QPlainTextEdit *editor() const { return editor_; }
    VeskTextView *status() const { return status_; }
    VeskTextView *maskNote() const { return maskNote_; }
    VeskTextView *heading() const { return heading_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The read-only note beside the title where the header has room for the
    // title, the note and the status in one row, else under them.
    void placeNote();
    void applyFont();
    void applyStatusColour();
    void showHeader();

    std::function<void(const QString &)> onEdited_;
    QStackedWidget *stack_ = nullptr;
    QPlainTextEdit *editor_ = nullptr;
    QWidget *header_ = nullptr;
    QWidget *separator_ = nullptr;
    VeskTextView *heading_ = nullptr;
    VeskTextView *status_ = nullptr;
    VeskTextView *maskNote_ = nullptr;
    bool noteBeside_ = true;
    bool unsaved_ = false;
    QString shown_;
    bool setting_ = false;
    VeskThemeWatcher *watcher_ = nullptr;
};
