#pragma once

#include <QList>
#include <QWidget>

class VeskTextView;

// How every tab of the debug window is framed. In the dorvaneV2 look: a
// header with the title, the subtitle and the actions at its right, and the
// content below; in the other looks a card with the title and subtitle around
// the content, the actions in a row at its right above the content, with the
// optional lead at that row's left.
class DebugPanel : public QWidget {
    Q_OBJECT
public:
    DebugPanel(const QString &title, const QString &subtitle, QList<QWidget *> actions, QWidget *content,
               QWidget *parent = nullptr, QWidget *lead = nullptr);

    // Whether the actions are in the header (dorvaneV2).
    static bool actionsInHeader(const QWidget *context);
    void setSubtitle(const QString &subtitle);
    QString subtitle() const;

private:
    VeskTextView *subtitle_ = nullptr;
    class VeskCard *card_ = nullptr;
};
