#pragma once

#include <QWidget>

class ConfigEditorBase;
class DiffLinesView;
class QStackedWidget;
class VeskTextView;

// "Diff": the lines between the saved and the working text, secrets masked.
class DiffPanel : public QWidget {
    Q_OBJECT
public:
    explicit DiffPanel(QWidget *parent = nullptr);

    void refresh(const ConfigEditorBase &model);

    DiffLinesView *lines() const { return lines_; }
    // "No config file loaded", "No changes to show", or empty while lines show.
    QString emptyText() const;

private:
    QStackedWidget *stack_ = nullptr;
    VeskTextView *empty_ = nullptr;
    DiffLinesView *lines_ = nullptr;
};
