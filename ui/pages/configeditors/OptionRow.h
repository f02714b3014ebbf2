#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class VeskButton;
class VeskTextField;
class VeskTextView;
class VeskToggle;
template <class T>
class VeskDropdownButton;

// One row of an option table as the option browser shows it: which control
// it gets and how that control reads and writes the value.
struct OptionRowSpec {
    enum class Control { dropdown, toggle, field, file, directory };
    QString key;
    QString category;
    QString label;
    QString description;
    bool useful = false;
    Control control = Control::field;
    QStringList choices; // dropdown
    QString hint;        // field and dropdown hint
    QString unit;        // shown at the field's end
    QString onValue = QStringLiteral("1");
    QString offValue = QStringLiteral("0");
    std::optional<QString> fallback; // the dropdown's choice while the key has no value
    bool secret = false;             // the field hides its text while secrets are hidden
};

// A row of the option browser: the label (its description as tooltip), the
// control, and the field's error. setValue shows a value given from outside
// without reporting a change; every change the user makes goes to onChanged
// (none: remove the key).
class OptionRow : public QWidget {
    Q_OBJECT
public:
    using Changed = std::function<void(const QString &key, const std::optional<QString> &value)>;
    // Picks a file or folder for a path row, starting from the field's text;
    // none when cancelled or refused (the picker says why).
    using Browse = std::function<QCoro::Task<std::optional<QString>>(const OptionRowSpec &, QString current)>;

    OptionRow(OptionRowSpec spec, Changed onChanged, Browse browse, QWidget *parent = nullptr);

    const OptionRowSpec &spec() const { return spec_; }
    void setValue(const std::optional<QString> &value, const std::optional<QString> &error, bool secretsShown);
    void setHint(const QString &hint);

    VeskTextField *field() const { return field_; }
    VeskToggle *toggle() const { return toggle_; }
    VeskDropdownButton<QString> *dropdown() const { return dropdown_; }
    VeskButton *browseButton() const { return browse_; }

private:
    QCoro::Task<void> browse();

    const OptionRowSpec spec_;
    Changed onChanged_;
    Browse browseFn_;
    VeskTextField *field_ = nullptr;
    VeskToggle *toggle_ = nullptr;
    VeskDropdownButton<QString> *dropdown_ = nullptr;
    VeskButton *browse_ = nullptr;
    std::optional<QString> shownError_;
};
