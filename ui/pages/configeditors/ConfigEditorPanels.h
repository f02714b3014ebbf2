#pragma once

#include "core/utils/SecretRedaction.h"
#include "ui/pages/configeditors/OptionRow.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class DiffPanel;
class OptionBrowser;
class QWidget;
class WorkingTextPanel;

// The three panels the Bitcoin Core and enforcer editors show side by side:
// the working text, the diff and the option browser (350 wide), parted by
// vertical rules.
struct ConfigEditorPanels {
    struct Spec {
        QString textHint; // the empty text panel's hint
        std::function<void(const QString &)> onText;
        QList<OptionRowSpec> options;
        QString noMatch; // the browser's text when no option matches
        OptionRow::Changed onValue;
        // The file or folder picker of a path row (none: the rows have no picker).
        OptionRow::Browse browse;
    };

    explicit ConfigEditorPanels(Spec spec);

    QWidget *row = nullptr;
    WorkingTextPanel *text = nullptr;
    DiffPanel *diff = nullptr;
    OptionBrowser *browser = nullptr;
};

// The option browser's rows of an option table: what every table's row gives
// alike (key, category, label, description, useful; secret by its key), then
// `fill(spec, option)` adds what the table's own fields decide.
template <class Options, class Fill>
QList<OptionRowSpec> optionRowSpecs(const Options &options, Fill fill) {
    QList<OptionRowSpec> out;
    for (const auto &o : options) {
        OptionRowSpec s{.key = o.key,
                        .category = o.category,
                        .label = o.label,
                        .description = o.description,
                        .useful = o.useful,
                        .secret = isSecretKey(o.key)};
        fill(s, o);
        out.append(s);
    }
    return out;
}
