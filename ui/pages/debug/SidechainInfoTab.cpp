/*
 * Shows the view model's sections in a panel with three stacked panes: loading, failure and
 * scrolled content. The constructor builds the widgets first and then hosts the model, whose first
 * load starts when it is ready. The toggle, Refresh and Retry act on the model alone, and render()
 * turns its state into the visible pane. Each successful render builds the sections anew, side by
 * side or stacked depending on the look, and valueOf() finds a value again by its widget's object
 * name.
 */
#include "ui/pages/debug/SidechainInfoTab.h"

#include "ui/pages/debug/DebugBox.h"
#include "ui/pages/debug/DebugPanel.h"
#include "ui/pages/debug/SidechainInfoViewModel.h"
#include "ui/theme/VeskTheme.h"
#include "ui/viewmodels/ModelBinding.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskScrollArea.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskToggle.h"
#include "ui/widgets/loaders/LoadingIndicator.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QStackedLayout>

namespace {
QString subtitleFor(const QString &sidechain) {
    return QStringLiteral("General information about the ") + sidechain + QStringLiteral(" node");
}

// The equal stretches above and below keep the widgets in the middle of the pane at whatever
// height it gets.
QWidget *centred(QList<QWidget *> widgets) {
    auto *pane = new QWidget;
    auto *col = new QVBoxLayout(pane);
    col->setSpacing(12);
    col->addStretch();
    for (QWidget *w : widgets) col->addWidget(w, 0, Qt::AlignHCenter);
    col->addStretch();
    return pane;
}

// One entry of a section set side by side: the label at the left and the
// value right-aligned on the same line where both fit, else the value on a
// line of its own below, so that a narrow section never breaks a value (a
// shortened hash, an amount) inside itself.
class InfoEntryRow : public QWidget {
public:
    // The row has no layout of its own: it takes both views as children and places them itself.
    // The height-for-width flag in the policy tells the outer layout that the height depends on
    // the width.
    InfoEntryRow(VeskTextView *label, VeskTextView *value) : label_(label), value_(value) {
        label_->setParent(this);
        value_->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // The preferred width is that of the one-line form, so a layout with enough room keeps label
    // and value side by side.
    QSize sizeHint() const override {
        const QSize l = label_->sizeHint(), v = value_->sizeHint();
        return {l.width() + kGap + v.width(), qMax(l.height(), v.height())};
    }
    // Only the wider of the two texts is required, which lets a layout squeeze the row below its
    // preferred width and so into the two-line form.
    QSize minimumSizeHint() const override {
        const QSize l = label_->sizeHint(), v = value_->sizeHint();
        return {qMax(l.width(), v.width()), qMax(l.height(), v.height())};
    }
    bool hasHeightForWidth() const override { return true; }
    // With a label 80 wide and a value 100 wide, one line needs 80 + 12 + 100 = 192. At 192 the
    // row is as high as the taller view; at 191 the two heights and the line gap of 2 add up.
    int heightForWidth(int width) const override {
        if (oneLine(width))
            return qMax(label_->heightForWidth(label_->sizeHint().width()),
                        value_->heightForWidth(value_->sizeHint().width()));
        return label_->heightForWidth(width) + kLineGap + value_->heightForWidth(width);
    }

protected:
    bool event(QEvent *e) override {
        // A child's text or font changed: measure again.
        if (e->type() == QEvent::LayoutRequest) {
            // The outer layout has to ask for the new size, but the row's own size may stay the
            // same and then no resize event follows, so the children are placed here as well.
            updateGeometry();
            place();
        }
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    static constexpr int kGap = 12;
    static constexpr int kLineGap = 2;
    bool oneLine(int width) const { return label_->sizeHint().width() + kGap + value_->sizeHint().width() <= width; }
    // Uses the same oneLine() test as heightForWidth(), so the positions fit the height that was
    // promised. In a row 300 wide, a value 100 wide starts at x = 200 and ends at the right edge.
    void place() {
        const int w = width();
        if (oneLine(w)) {
            const int lw = label_->sizeHint().width(), vw = value_->sizeHint().width();
            label_->setGeometry(0, 0, lw, label_->heightForWidth(lw));
            value_->setGeometry(w - vw, 0, vw, value_->heightForWidth(vw));
            return;
        }
        const int lh = label_->heightForWidth(w);
        label_->setGeometry(0, 0, w, lh);
        value_->setGeometry(0, lh + kLineGap, w, value_->heightForWidth(w));
    }
    VeskTextView *label_;
    VeskTextView *value_;
};
} // namespace

SidechainInfoTab::SidechainInfoTab(QString sidechain, QWidget *parent) : QWidget(parent), sidechain_(sidechain) {
    setObjectName(QStringLiteral("sidechainInfoTab"));
    // The callbacks reach the model through builder_, which is set only at the end of the
    // constructor, so none of them may run before that.
    toggle_ = new VeskToggle(
        false, [this](bool on) { model()->setAutoRefresh(on); }, QStringLiteral("Auto-refresh"));
    toggle_->setObjectName(QStringLiteral("infoAutoRefresh"));
    VeskButtonOptions refreshLook;
    refreshLook.variant = DebugPanel::actionsInHeader(this) ? ButtonVariant::outline : ButtonVariant::secondary;
    auto *refresh =
        new VeskButton(QStringLiteral("Refresh"), VeskButton::sync([this] { model()->load(); }), refreshLook);
    refresh->setObjectName(QStringLiteral("infoRefresh"));

    auto *body = new QWidget;
    stack_ = new QStackedLayout(body);
    loading_ = centred({new LoadingIndicator});
    VeskTextOptions errorText;
    errorText.color = VeskTheme::of(this).colors().error;
    errorText.ellipsis = false;
    error_ = VeskText::primary13(QString(), errorText);
    error_->setObjectName(QStringLiteral("infoError"));
    retry_ = new VeskButton(QStringLiteral("Retry"), VeskButton::sync([this] { model()->load(); }));
    retry_->setObjectName(QStringLiteral("infoRetry"));
    failed_ = centred({VeskText::primary15(QStringLiteral("Failed to load information")), error_, retry_});
    auto *scroll = new VeskScrollArea;
    content_ = new QWidget;
    sections_ = new QVBoxLayout(content_);
    sections_->setContentsMargins(0, 0, 0, 0);
    scroll->setContent(content_);
    // The order counts: the scroll area has no member of its own, and render() selects it as index
    // 2.
    stack_->addWidget(loading_);
    stack_->addWidget(failed_);
    stack_->addWidget(scroll);

    panel_ = new DebugPanel(QStringLiteral("Debug Information"), subtitleFor(QStringLiteral("sidechain")),
                            {toggle_, refresh}, body);
    // The panel already exists, so build only hands it over. The model calls render through this
    // binding, and ready starts the first load without waiting for a press of Refresh.
    builder_ =
        hostModel<SidechainInfoViewModel>(this, {.build = [this](SidechainInfoViewModel &) { return panel_; },
                                                 .render = [this](SidechainInfoViewModel &m) { render(m); },
                                                 .make = [sidechain] { return new SidechainInfoViewModel(sidechain); },
                                                 .ready = [](SidechainInfoViewModel &m) { m.load(); },
                                                 .atOnce = true});
}

SidechainInfoViewModel *SidechainInfoTab::model() const { return &builder_->model(); }

// Loading is tested before the error, so a model that reports both shows the loading pane. These
// two cases return early and leave the section widgets of the last successful render in place,
// hidden behind the other pane.
void SidechainInfoTab::render(const SidechainInfoViewModel &m) {
    // Until the node answered, the panel names no product.
    const bool shown = !m.loading() && !m.error();
    panel_->setSubtitle(subtitleFor(shown ? sidechain_ : QStringLiteral("sidechain")));
    if (m.loading()) {
        stack_->setCurrentWidget(loading_);
        return;
    }
    if (m.error()) {
        error_->setText(*m.error());
        stack_->setCurrentWidget(failed_);
        return;
    }
    stack_->setCurrentIndex(2);
    // The sections are a handful of labels: drawn again from the model.
    while (QLayoutItem *item = sections_->takeAt(0)) {
        // The row of sections is a nested layout, and deleting a layout does not delete the
        // widgets in it. Its boxes are therefore deleted first, or they would stay behind as
        // children of content_ and valueOf() could find old values. A stretch has neither layout
        // nor widget, and deleting its null widget does nothing.
        if (item->layout()) {
            while (QLayoutItem *inner = item->layout()->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        }
        delete item->widget();
        delete item;
    }
    // Asked at each render; it decides the direction of the row, the fonts and the form of the
    // entries below.
    const bool sideBySide = DebugPanel::actionsInHeader(this);
    auto *row = new QBoxLayout(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    row->setSpacing(sideBySide ? 12 : 25);
    for (const auto &section : m.sections()) {
        auto *box = new QWidget;
        auto *boxCol = new QVBoxLayout(box);
        boxCol->setContentsMargins(0, 0, 0, 0);
        boxCol->setSpacing(8);
        VeskTextOptions bold;
        bold.bold = true;
        boxCol->addWidget(sideBySide ? VeskText::primary13(section.title, bold) : VeskText::primary15(section.title));
        auto *entries = new QWidget;
        auto *grid = new QGridLayout(entries);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(sideBySide ? 10 : 6);
        // Dorvane v2 sets the entries in a rounded box.
        boxCol->addWidget(sideBySide ? new DebugBox(entries, 12) : entries);
        int r = 0;
        for (const auto &[label, value] : section.entries) {
            auto *labelView = VeskText::secondary13(label);
            labelView->setObjectName(QStringLiteral("infoLabel"));
            // Stacked sections have separate grids, so a fixed label width is what lines their
            // values up: with the spacing of 12, each value column starts at x = 212.
            if (!sideBySide) labelView->setFixedWidth(200);
            VeskTextOptions mono;
            mono.monospace = !sideBySide;
            if (sideBySide) mono.align = Qt::AlignRight;
            auto *valueView = VeskText::primary13(value, mono);
            // valueOf() looks the value up by this name, so a label has to be unique across the
            // sections.
            valueView->setObjectName(QStringLiteral("infoValue:") + label);
            if (sideBySide) {
                // The row does its own placing of label and value, so it spans both columns.
                grid->addWidget(new InfoEntryRow(labelView, valueView), r, 0, 1, 2);
            } else {
                grid->addWidget(labelView, r, 0);
                grid->addWidget(valueView, r, 1);
            }
            ++r;
        }
        // Spare width goes to the value column, not to the labels.
        grid->setColumnStretch(1, 1);
        // Equal stretch shares the width among sections set side by side, and the top alignment
        // keeps a short section level with a taller one.
        row->addWidget(box, 1, Qt::AlignTop);
    }
    sections_->addLayout(row);
    // Takes up the height left over, so the sections stay at the top.
    sections_->addStretch();
}

QString SidechainInfoTab::subtitle() const { return panel_->subtitle(); }

// Reads the widgets and not the model, so while a reload runs or after it failed this still gives
// the last rendered value.
QString SidechainInfoTab::valueOf(const QString &label) const {
    const auto *view = content_->findChild<VeskTextView *>(QStringLiteral("infoValue:") + label);
    return view ? view->text() : QString();
}
