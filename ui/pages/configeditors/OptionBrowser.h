#pragma once

#include "ui/pages/configeditors/OptionRow.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QBoxLayout;
class QStackedWidget;
class VeskScrollArea;
class VeskTextField;
class VeskTextView;
class VeskThemeWatcher;

// The option browser of the table-driven editors: a search field over the
// option table, the useful options in a highlighted box (grouped by category
// in the order each category first occurs), then one box per category (sorted
// by name, rows by key). Every row's widgets are built once; a search only
// shows, hides and orders them, and a new value from the editor is written
// into the row in place, so typing in a field never loses its focus.
class OptionBrowser : public QWidget {
    Q_OBJECT
public:
    struct State {
        bool hasConfig = false;
        bool secretsShown = false;
        std::function<std::optional<QString>(const QString &key)> value;
        std::function<std::optional<QString>(const QString &key)> error;
    };

    OptionBrowser(QList<OptionRowSpec> specs, QString noMatchText, OptionRow::Changed onChanged,
                  OptionRow::Browse browse = {}, QWidget *parent = nullptr);

    void refresh(const State &state);
    OptionRow *row(const QString &key) const { return rows_.value(key); }
    VeskTextField *search() const { return search_; }
    // What a search shows now: the keys in their order, and the box titles
    // (the useful box's groups first, marked "*").
    QStringList shownKeys() const;
    QStringList shownGroups() const;
    // "No config loaded", the no-match text, or empty while options show.
    QString emptyText() const;

private:
    struct Group {
        QString category;
        bool useful = false;
        QWidget *box = nullptr;
        QList<OptionRow *> rows;
    };
    void applyQuery();
    void applyTitleColours();
    Group &group(bool useful, const QString &category);

    const QList<OptionRowSpec> specs_;
    const QString noMatchText_;
    QHash<QString, OptionRow *> rows_;
    QList<Group> groups_;
    bool hasConfig_ = false;
    VeskTextField *search_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    VeskTextView *empty_ = nullptr;
    QWidget *usefulBox_ = nullptr;
    QBoxLayout *usefulLayout_ = nullptr;
    QBoxLayout *listLayout_ = nullptr;
    VeskScrollArea *scroll_ = nullptr;
    QList<std::pair<VeskTextView *, bool>> titles_; // each box's title, and whether it heads a useful group
    VeskThemeWatcher *watcher_ = nullptr;
};
