// Gallery sections: layout and page frame, feedback, cards, containers,
// status pieces, look controls and the settings layout.
#include "ui/gallery/GalleryComponentSections.h"
#include "ui/gallery/GalleryParts.h"

#include "ui/frame/dialogs/DepositWithdrawHelp.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/components/BulletPoint.h"
#include "ui/widgets/components/ProgressStepTile.h"
#include "ui/widgets/components/VeskStat.h"
#include "ui/widgets/components/VeskStatusPill.h"
#include "ui/widgets/containers/BottomActionBar.h"
#include "ui/widgets/containers/VeskAlertCard.h"
#include "ui/widgets/containers/VeskCard.h"
#include "ui/widgets/containers/VeskCollapsible.h"
#include "ui/widgets/containers/VeskDetailGroup.h"
#include "ui/widgets/containers/VeskDetailHeading.h"
#include "ui/widgets/containers/VeskDetailLine.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/containers/VeskSidePanel.h"
#include "ui/widgets/containers/VeskStrip.h"
#include "ui/widgets/core/QtPage.h"
#include "ui/widgets/core/VeskAppBar.h"
#include "ui/widgets/core/VeskAppBarBackButton.h"
#include "ui/widgets/core/VeskColumn.h"
#include "ui/widgets/core/VeskPage.h"
#include "ui/widgets/core/VeskRow.h"
#include "ui/widgets/core/VeskSeparator.h"
#include "ui/widgets/core/VeskShadow.h"
#include "ui/widgets/core/VeskStackedDetail.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/dialogs/ActionHeaderChip.h"
#include "ui/widgets/dialogs/DialogButtons.h"
#include "ui/widgets/dialogs/VeskBottomSheet.h"
#include "ui/widgets/dialogs/VeskDialogPanel.h"
#include "ui/widgets/feedback/VeskTooltip.h"
#include "ui/widgets/inputs/VeskCheckbox.h"
#include "ui/widgets/inputs/VeskSwitch.h"
#include "ui/widgets/settings/FontSizeSlider.h"
#include "ui/widgets/settings/ToggleThemeButton.h"
#include "ui/widgets/settings/VeskSettingsBody.h"
#include "ui/widgets/settings/VeskSettingsGroup.h"
#include "ui/widgets/settings/VeskSettingsRow.h"
#include "ui/widgets/settings/VeskSettingsScaffold.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <chrono>

namespace {
// Packs the items at the left of a row at their preferred size, centred vertically. The new widget
// owns the items through its layout and gets its own parent when the caller adds it to a body.
QWidget *line(std::initializer_list<QWidget *> items, int spacing = 10) {
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *i : items) l->addWidget(i, 0, Qt::AlignVCenter);
    l->addStretch();
    return w;
}

VeskTextView *note(const QString &text) { return VeskText::secondary12(text); }

// Makes a close callback in the coroutine form that the card options expect; it only reports and
// closes nothing. The text lives in the closure, not in the coroutine's frame. With no co_await in
// the body it is used before the call returns; a suspension added before galleryDid would require
// the closure to outlive it, or a local copy.
std::function<QCoro::Task<void>()> reportsClose(const QString &what) {
    return [what]() -> QCoro::Task<void> {
        galleryDid(what);
        co_return;
    };
}

} // namespace

// Shows page frames at a reduced size, then a flex row with its gap options, a separator and
// stacked details.
void galleryLayoutSection(QVBoxLayout *body) {
    auto *page = new VeskPage(VeskText::primary13(QStringLiteral("Block explorer")),
                              note(QStringLiteral("A titled page: app bar, body below")),
                              galleryReports(QStringLiteral("Page back pressed")));
    // A page would normally fill its window. The fixed size turns it into a miniature that fits in
    // a row with others.
    page->setFixedSize(270, 84);
    auto *tabPage = new QtPage(note(QStringLiteral("A tab's plain page body")));
    tabPage->setFixedSize(180, 84);
    body->addWidget(line({page, tabPage, new VeskAppBarBackButton(galleryReports(QStringLiteral("Back pressed")))}));
    // Asks for a gap before the first chip and after the last one, besides the 12 between
    // neighbours, so that all the spacing options are seen in one row.
    VeskFlexOptions gaps;
    gaps.spacing = 12;
    gaps.leadingSpacing = true;
    gaps.trailingSpacing = true;
    gaps.cross = VeskCrossAlign::center;
    gaps.mainAxisMin = true;
    body->addWidget(
        new VeskRow({new ActionHeaderChip(QStringLiteral("row")), new ActionHeaderChip(QStringLiteral("with")),
                     new ActionHeaderChip(QStringLiteral("gaps"))},
                    gaps));
    body->addWidget(new VeskSeparator);
    auto *shadowBox = new VeskCard(VeskText::primary13(QStringLiteral("On a soft shadow")));
    // The first detail gets a shortened id to show and, as a third argument, a longer form of the
    // same id. The second leaves that argument out, as its value is already complete.
    body->addWidget(line({new VeskStackedDetail(QStringLiteral("Txid"), QStringLiteral("4f3c2a9e81d7…"),
                                                QStringLiteral("4f3c2a9e81d7b6c5a4f3")),
                          new VeskStackedDetail(QStringLiteral("Height"), QStringLiteral("812 312")), shadowBox},
                         20));
}

void galleryFeedbackSection(QVBoxLayout *body) {
    // Only the tooltip can be tried in this section; for toasts and the snackbar the note tells
    // where they appear.
    auto *target = new VeskButton(QStringLiteral("Hover me"),
                                  VeskButton::sync(galleryReports(QStringLiteral("Hover me pressed"))));
    // The options are replaced after construction, so this also exercises changing the look of an
    // existing button. The lambda is called on the spot and merely builds the struct.
    target->setOptions([] {
        VeskButtonOptions o;
        o.variant = ButtonVariant::outline;
        return o;
    }());
    // The object name lets other code find this button with findChild, so it must stay in step
    // with such lookups.
    target->setObjectName(QStringLiteral("galleryTooltipTarget"));
    VeskTooltip::attach(target, QStringLiteral("A tooltip"));
    body->addWidget(line({target, note(QStringLiteral("Toasts show top-right, the snackbar at the bottom, tooltips "
                                                      "beside their control; all in the window's overlay."))}));
}

// Shows a card with the full header, a card in its error state, an alert card and a side panel.
void galleryCardsSection(QVBoxLayout *body) {
    VeskCardOptions titled;
    titled.title = QStringLiteral("Balance");
    titled.subtitle = QStringLiteral("Confirmed and pending");
    titled.withCloseButton = true;
    // A press on the close button is reported, but the callback does not remove the card, so it
    // stays in the gallery.
    titled.onClose = reportsClose(QStringLiteral("Balance closed"));
    // The options hold a pointer to this one button. A widget can have just one parent, so the
    // same struct must not be used for a second card.
    titled.headerAction = new VeskButton(QStringLiteral("Refresh"),
                                         VeskButton::sync(galleryReports(QStringLiteral("Refresh pressed"))), [] {
                                             VeskButtonOptions o;
                                             o.variant = ButtonVariant::ghost;
                                             o.small = true;
                                             return o;
                                         }());
    auto *card = new VeskCard(VeskText::primary20(QStringLiteral("0.0421,0000 BTC")), titled);
    VeskCardOptions failing;
    failing.title = QStringLiteral("Send");
    // The error is a fixed text given with the options; the form content above it is a plain note
    // and is not checked.
    failing.errorText = QStringLiteral("Invalid address");
    auto *errorCard = new VeskCard(note(QStringLiteral("Form content")), failing);
    body->addWidget(line({card, errorCard}, 12));
    // The callbacks come in the order update, hide, and the two labels follow in the same order.
    // Swapping one pair alone would put the wrong report behind a button.
    body->addWidget(new VeskAlertCard(QStringLiteral("Update available"), QStringLiteral("Version 0.2.0 is ready."),
                                      VeskButton::sync(galleryReports(QStringLiteral("Update pressed"))),
                                      VeskButton::sync(galleryReports(QStringLiteral("Hide Alert pressed"))),
                                      QStringLiteral("Update"), QStringLiteral("Hide Alert")));
    // A bare widget with a margin-free column serves as the panel's content, so the detail lines
    // bring no extra inset of their own.
    auto *details = new QWidget;
    auto *dl = new QVBoxLayout(details);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(new VeskDetailLine(QStringLiteral("Height"), QStringLiteral("812 312")));
    dl->addWidget(new VeskDetailLine(QStringLiteral("Hash"), QStringLiteral("00000000a3f1c9e2d7b6c5a4f3e2d1c0b9a8")));
    // The last argument is a function that builds the menu entries, so a call yields new items
    // instead of sharing a list. The panel's close callback only reports.
    auto *panel =
        new VeskSidePanel(QStringLiteral("Block 812 312"), details, galleryReports(QStringLiteral("Panel closed")), [] {
            return QList<VeskMenuEntity *>{
                VeskMenuItem::text(QStringLiteral("Copy"), galleryReports(QStringLiteral("Copy chosen")))};
        });
    panel->setFixedHeight(170);
    body->addWidget(panel);
}

// Shows widgets that group others: a collapsible, detail groups, segments, a strip of figures and
// a bottom action bar.
void galleryContainersSection(QVBoxLayout *body) {
    auto *openOne = new VeskCollapsible(VeskText::primary13(QStringLiteral("▸ Advanced options (click)")),
                                        note(QStringLiteral("Hidden until opened")));
    body->addWidget(openOne);
    // The two groups differ in their fill, sunken against canvas, and stand side by side for
    // comparison.
    auto *sunken = new VeskDetailGroup({new VeskDetailHeading(QStringLiteral("Inputs"), QStringLiteral("2 coins")),
                                        new VeskDetailLine(QStringLiteral("Amount"), QStringLiteral("0.5000,0000 BTC")),
                                        new VeskDetailLine(QStringLiteral("Fee"), QStringLiteral("0.0000,1200 BTC"))},
                                       VeskDetailFill::sunken);
    auto *canvas = new VeskDetailGroup({new VeskDetailHeading(QStringLiteral("Output")),
                                        new VeskDetailLine(QStringLiteral("To"), QStringLiteral("bc1qexample…"))},
                                       VeskDetailFill::canvas);
    // Fixed widths give the lines inside a definite width to lay out in, since the row itself
    // hands out no extra space.
    sunken->setFixedWidth(250);
    canvas->setFixedWidth(200);
    body->addWidget(line({sunken, canvas}, 12));
    // Index 1 selects "1W" at the start. The constructor gets an empty callback, because the real
    // one needs the pointer and moves the selection itself.
    auto *segments = new VeskSegments({QStringLiteral("1D"), QStringLiteral("1W"), QStringLiteral("1M")}, 1, {});
    segments->setAccessibleName(QStringLiteral("Range"));
    segments->setOnSelected([segments](int i) { segments->setSelectedIndex(i); });
    body->addWidget(line({segments}));
    body->addWidget(new VeskStrip({new VeskStat(QStringLiteral("Price"), QStringLiteral("0.0012 BTC")),
                                   new VeskStat(QStringLiteral("Volume"), QStringLiteral("3.20 BTC")),
                                   new VeskStat(QStringLiteral("Holders"), QStringLiteral("1 204"))}));
    // A small stand-alone widget plays the page, as the action bar needs a parent to sit in.
    auto *page = new QWidget;
    page->setFixedSize(360, 60);
    auto *content = new QVBoxLayout(page);
    content->addWidget(note(QStringLiteral("A page with its action bar at the bottom")));
    content->addStretch();
    // The result is not kept: the page passed as the last argument is the bar's parent and owns
    // it. The bar is not added to the content layout, which holds just the note and a stretch.
    new BottomActionBar(
        {new VeskButton(QStringLiteral("Cancel"), VeskButton::sync(galleryReports(QStringLiteral("Cancel pressed"))),
                        [] {
                            VeskButtonOptions o;
                            o.variant = ButtonVariant::ghost;
                            return o;
                        }()),
         new VeskButton(QStringLiteral("Confirm"),
                        VeskButton::sync(galleryReports(QStringLiteral("Confirm pressed"))))},
        Qt::AlignRight, 340, page);
    body->addWidget(page);
}

// Shows the five pill tones in two rows, then progress steps and a bullet point.
void galleryStatusSection(QVBoxLayout *body) {
    body->addWidget(line({new VeskStatusPill(QStringLiteral("Confirmed"), VeskStatusTone::success),
                          new VeskStatusPill(QStringLiteral("Pending"), VeskStatusTone::warning),
                          new VeskStatusPill(QStringLiteral("Failed"), VeskStatusTone::error)},
                         8));
    body->addWidget(line({new VeskStatusPill(QStringLiteral("Open"), VeskStatusTone::info),
                          new VeskStatusPill(QStringLiteral("Unknown"), VeskStatusTone::neutral)},
                         8));
    using std::chrono::microseconds;
    // Durations are given in microseconds: 2045000 is 2.045 seconds, and 250000 in the last tile
    // is a quarter of a second. The two steps in between have no time to show and pass nullopt,
    // which is different from a duration of zero.
    body->addWidget(
        new ProgressStepTile(QStringLiteral("Stop the enforcer"), true, false, microseconds(2045000), false));
    body->addWidget(new ProgressStepTile(QStringLiteral("Restart Bitcoin Core"), false, false, std::nullopt, true));
    body->addWidget(new ProgressStepTile(QStringLiteral("Start the sidechain"), false, false, std::nullopt, false));
    body->addWidget(
        new ProgressStepTile(QStringLiteral("Wipe the data folder"), true, true, microseconds(250000), false));
    body->addWidget(new BulletPoint(QStringLiteral("Deposits take a few blocks to arrive on the sidechain.")));
}

void gallerySettingsSection(QVBoxLayout *body) {
    // The gallery has no look holder, so a move snaps back.
    auto *slider = new FontSizeSlider;
    body->addWidget(line({new ToggleThemeButton, note(QStringLiteral("theme")), slider}));
    // A section pairs its title with a function that builds the page. The widgets are created when
    // that function is called, and a repeated call makes a new set, so the state of the controls
    // is not kept in this list.
    QList<VeskSettingsSection> sections{
        {QStringLiteral("General"),
         [] {
             VeskSettingsRowOptions sw;
             sw.description = QStringLiteral("Start the node when the app starts");
             // The switch takes a changed value only through its callback, and that is attached
             // after construction because it captures the pointer. The row receives the switch as
             // its trailing widget.
             auto *autostart = new VeskSwitch(true, {});
             autostart->setAccessibleName(QStringLiteral("Autostart"));
             autostart->setOnChanged([autostart](bool v) { autostart->setValue(v); });
             sw.trailing = autostart;
             VeskSettingsRowOptions box;
             auto *keep = new VeskCheckbox(false, {});
             keep->setAccessibleName(QStringLiteral("Keep logs"));
             keep->setOnChanged([keep](bool v) { keep->setValue(v); });
             // The checkbox goes into its own option and not into trailing, which shows the other
             // way for a row to carry a control.
             box.checkbox = keep;
             VeskSettingsRowOptions reset;
             reset.destructive = true;
             // The tap only reports. Nothing is deleted, whatever the row's description says.
             reset.onTap = galleryReports(QStringLiteral("Reset row pressed"));
             reset.description = QStringLiteral("Deletes chosen data");
             return new VeskSettingsBody(
                 {new VeskSettingsGroup(QStringLiteral("Node"), QStringLiteral("How the node runs"),
                                        {new VeskSettingsRow(QStringLiteral("Autostart"), sw),
                                         new VeskSettingsRow(QStringLiteral("Keep logs"), box),
                                         new VeskSettingsRow(QStringLiteral("Reset"), reset)})});
         }},
        {QStringLiteral("Appearance"), [] { return new QWidget; }},
        {QStringLiteral("Advanced"), [] { return new QWidget; }},
    };
    // Opens on index 0, "General". As with the segments, the owner moves the selection in the
    // callback set below.
    auto *scaffold = new VeskSettingsScaffold(QStringLiteral("Ridovuvi"), sections, 0, {});
    scaffold->setOnSelect([scaffold](int i) { scaffold->setSelectedIndex(i); });
    scaffold->setFixedHeight(300);
    body->addWidget(scaffold);
}

// Shows dialog contents directly in the page, without opening a window: a card in a dialog panel,
// the help dialog and a bottom sheet.
void galleryDialogPanelsSection(QVBoxLayout *body) {
    // Stretching across the column gives the note and the buttons its full width.
    VeskFlexOptions col;
    col.spacing = 12;
    col.cross = VeskCrossAlign::stretch;
    col.mainAxisMin = true;
    auto *simple = new VeskColumn({note(QStringLiteral("TXID: 4f3c2a9e81d7b6c5")), new DialogButtons}, col);
    VeskCardOptions card;
    card.title = QStringLiteral("Submitted withdraw successfully");
    card.withCloseButton = true;
    card.onClose = reportsClose(QStringLiteral("Dialog closed"));
    auto *panel = new VeskDialogPanel(new VeskCard(simple, card), 380);
    // The height depends on the width, because text may wrap, so it is asked for at the same 380
    // that the panel was built with. Change these numbers together. The call has to come after the
    // card is in place, or its content would not count.
    panel->setFixedSize(380, panel->heightForWidth(380));
    body->addWidget(panel);
    auto *help = new DepositWithdrawHelp(QStringLiteral("Ridovuvi"));
    help->setFixedSize(380, 260);
    body->addWidget(help);
    // A bottom sheet's panel as it rises over a page (the card library opens in one).
    auto *sheetBody = new QWidget;
    auto *sheetColumn = new QVBoxLayout(sheetBody);
    // Margins run left, top, right, bottom: the left one is 25, the others are 16.
    sheetColumn->setContentsMargins(25, 16, 16, 16);
    sheetColumn->addWidget(VeskText::primary20(QStringLiteral("Add Widget")));
    sheetColumn->addWidget(note(QStringLiteral("A sheet rises from the bottom of the window.")));
    // The sheet is an ordinary child of the section here, so its size is fixed by hand and it does
    // not cover the window.
    auto *sheet = new VeskBottomSheet(sheetBody);
    sheet->setObjectName(QStringLiteral("galleryBottomSheet"));
    sheet->setFixedSize(380, 110);
    body->addWidget(sheet);
}
