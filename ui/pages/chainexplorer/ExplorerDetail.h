#pragma once

#include "ui/pages/chainexplorer/ExplorerPanels.h"
#include "ui/pages/chainexplorer/ExplorerTarget.h"

#include <QAccessible>
#include <QWidget>
#include <variant>

#include <qcoro/qcorotask.h>

class VeskSidePanel;

// The side panel of whatever the user opened: "Reading" while the answer is
// on its way, "Not found" with the error, else the panel of the answer. A new
// target starts a new load; only the load started last may change the panel.
class ExplorerDetail : public QWidget {
    Q_OBJECT
public:
    using Result = std::variant<std::monostate, explorer::v1::GetBlockResponse, explorer::v1::Transaction,
                                explorer::v1::Activity, explorer::v1::GetAddressResponse>;

    explicit ExplorerDetail(ExplorerPanelContext context, QWidget *parent = nullptr);

    // Loads when the target is another object than the one shown.
    void setTarget(ExplorerTargetPtr target);
    const ExplorerTargetPtr &target() const { return target_; }
    VeskSidePanel *panel() const { return panel_; }
    const std::optional<QString> &error() const { return error_; }

    // Reads a target through the model (a deposit needs no call). Throws the read's failure.
    static QCoro::Task<Result> read(ExplorerModel *model, ExplorerTargetPtr target);

private:
    QCoro::Task<void> load(ExplorerTargetPtr target, int counter);
    void showPanel(VeskSidePanel *panel);
    // Tells the panel's outcome where the focus is not in it.
    void tellPanel(const QString &words, QAccessible::Role role);
    void render();

    ExplorerPanelContext context_;
    ExplorerTargetPtr target_;
    Result result_;
    std::optional<QString> error_;
    int loads_ = 0;
    VeskSidePanel *panel_ = nullptr;
};
