// Gallery sections: buttons, menus, value controls, text fields, tabs, table.
#include "ui/gallery/GalleryComponentSections.h"

#include "core/models/BitcoinUnit.h"
#include "ui/gallery/GalleryParts.h"
#include "ui/gallery/GalleryTableModel.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/buttons/HelpButton.h"
#include "ui/widgets/buttons/PasteButton.h"
#include "ui/widgets/buttons/ResetButton.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/buttons/VeskIconBoxButton.h"
#include "ui/widgets/buttons/VeskRowMenuButton.h"
#include "ui/widgets/buttons/VeskTappable.h"
#include "ui/widgets/containers/InlineTabBar.h"
#include "ui/widgets/containers/VeskMenu.h"
#include "ui/widgets/containers/VeskMenuItem.h"
#include "ui/widgets/containers/VeskMenuItemDivider.h"
#include "ui/widgets/containers/VeskSegments.h"
#include "ui/widgets/containers/VeskTabItem.h"
#include "ui/widgets/containers/VeskTable.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/NumericField.h"
#include "ui/widgets/inputs/VeskCheckbox.h"
#include "ui/widgets/inputs/VeskDropdownButton.h"
#include "ui/widgets/inputs/VeskSlider.h"
#include "ui/widgets/inputs/VeskSwitch.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"
#include "ui/widgets/inputs/VeskTextarea.h"
#include "ui/widgets/inputs/VeskToggle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Builds one row of controls without margins. The layout reparents the items to the new widget,
// which then owns them; the widget itself has no parent until the caller adds it to a section's
// body.
QWidget *line(std::initializer_list<QWidget *> items, int spacing = 10, Qt::Alignment align = Qt::AlignVCenter) {
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    // Stretch 0 with an alignment keeps an item at its preferred size instead of filling the row's
    // height. The stretch after the loop takes the leftover width, so the items stay packed at the
    // left.
    for (QWidget *i : items) l->addWidget(i, 0, align);
    l->addStretch();
    return w;
}

// The options come by value, so writing the variant leaves the caller's struct alone. The argument
// wins over a variant set in the options. The label doubles as the report: "Outline" gives
// "Outline pressed".
VeskButton *button(const QString &label, ButtonVariant variant, VeskButtonOptions o = {}) {
    o.variant = variant;
    return new VeskButton(label, VeskButton::sync(galleryReports(label + QStringLiteral(" pressed"))), o);
}

// Value controls that show what they propose, as a page's owner would.
VeskCheckbox *checkbox(bool value, const QString &label = QString()) {
    // The callback needs the pointer to the finished control, so the constructor gets an empty one
    // and the real one follows. The control does not take a proposed value by itself here; without
    // the setValue call the owner's part would be missing.
    auto *c = new VeskCheckbox(value, {}, label);
    c->setOnChanged([c](bool v) { c->setValue(v); });
    return c;
}

// No visible label is passed to the switch, so the name goes in as its accessible name instead.
// The changed value is written back as in checkbox().
VeskSwitch *toggleSwitch(bool value, const QString &name) {
    auto *s = new VeskSwitch(value, {});
    s->setAccessibleName(name);
    s->setOnChanged([s](bool v) { s->setValue(v); });
    return s;
}

// Same write-back as in checkbox(). The label is handed to the control itself, and no accessible
// name is set.
VeskToggle *toggle(bool value, const QString &label) {
    auto *t = new VeskToggle(value, {}, label);
    t->setOnChanged([t](bool v) { t->setValue(v); });
    return t;
}

// The range starts at 0 and ends at max. The callers below pass 7 divisions over 0 to 7, which
// makes steps of 1, and 0 divisions for the continuous one.
VeskSlider *slider(qreal value, qreal max, int divisions, const QString &name) {
    auto *s = new VeskSlider(value, {}, 0, max, divisions);
    s->setAccessibleName(name);
    s->setOnChanged([s](qreal v) { s->setValue(v); });
    return s;
}

// An absent value means that nothing is chosen yet. Together with the hint this gives the three
// states that the menus section shows: a value, a hint, or neither.
VeskDropdownButton<BitcoinUnit> *unitDropdown(std::optional<BitcoinUnit> value, const QString &hint = QString()) {
    QList<VeskDropdownItem<BitcoinUnit>> units{{QStringLiteral("BTC"), BitcoinUnit::btc},
                                               {QStringLiteral("Sats"), BitcoinUnit::sats}};
    auto *d = new VeskDropdownButton<BitcoinUnit>(units, value, {}, hint);
    // Without a hint the dropdown gets an explicit name here; with one, the accessible name is
    // left as the control has it.
    if (hint.isEmpty()) d->setAccessibleName(QStringLiteral("Unit"));
    // The choice is stored in the control first and reported after that. The test knows two units:
    // whatever is not btc is reported as Sats, so a further entry in the list above needs its own
    // text here.
    d->setOnChanged([d](BitcoinUnit u) {
        d->setValue(u);
        galleryDid(u == BitcoinUnit::btc ? QStringLiteral("BTC chosen") : QStringLiteral("Sats chosen"));
    });
    return d;
}

// Makes new menu items on every call. The row menu buttons get the function itself rather than a
// finished list, so items are not shared between the two buttons. An item with an empty callback
// stands for the disabled state.
QList<VeskMenuEntity *> rowActions() {
    return {VeskMenuItem::text(QStringLiteral("Copy id"), galleryReports(QStringLiteral("Copy id chosen"))),
            VeskMenuItem::text(QStringLiteral("Delete (disabled)"), {})};
}

VeskTextView *note(const QString &text) { return VeskText::secondary12(text); }
} // namespace

// Shows the button variants first, then the small, loading and disabled states, and last the
// special purpose buttons. Nearly all of them end in galleryDid, so a press can be seen in the
// last action line.
void galleryButtonsSection(QVBoxLayout *body) {
    body->addWidget(
        line({button("Primary", ButtonVariant::primary), button("Secondary", ButtonVariant::secondary),
              button("Destructive", ButtonVariant::destructive), button("Outline", ButtonVariant::outline)}));
    // One options struct per special case; what is not set keeps its default. The variant is left
    // out where button() fills it in.
    VeskButtonOptions withIcon;
    withIcon.icon = VeskSvgAsset::wallet;
    VeskButtonOptions iconOnly;
    iconOnly.icon = VeskSvgAsset::settings;
    body->addWidget(line({button("Ghost", ButtonVariant::ghost), button("Link", ButtonVariant::link),
                          button(QString(), ButtonVariant::icon, iconOnly),
                          button("With icon", ButtonVariant::primary, withIcon)}));
    VeskButtonOptions small;
    small.small = true;
    VeskButtonOptions loading;
    loading.loading = true;
    // The button with this struct is created directly instead of through button(), so the variant
    // has to be set here. Its callback is empty, so it reports nothing.
    VeskButtonOptions loadingLabel;
    loadingLabel.loading = true;
    loadingLabel.loadingLabel = QStringLiteral("Sending...");
    loadingLabel.variant = ButtonVariant::secondary;
    VeskButtonOptions disabled;
    disabled.disabled = true;
    body->addWidget(
        line({button("Small", ButtonVariant::primary, small), button("Send", ButtonVariant::primary, loading),
              new VeskButton("Send", VeskButton::sync([] {}), loadingLabel),
              button("Disabled", ButtonVariant::primary, disabled)}));
    auto *copy = new CopyButton(QStringLiteral("bc1qexample"));
    // Wraps a plain text view to make it react to a tap; the text view itself has no callback.
    auto *tappable = new VeskTappable(VeskText::primary13(QStringLiteral("Tappable row")),
                                      galleryReports(QStringLiteral("Tappable row tapped")), VeskRadius::regular);
    // The callback types differ: HelpButton takes one wrapped by VeskButton::sync, while the icon
    // boxes, ResetButton and the tappable take the plain function from galleryReports. PasteButton
    // hands over the pasted text, which is appended to the report.
    body->addWidget(line({new VeskIconBoxButton(VeskSvgAsset::x, galleryReports(QStringLiteral("Close pressed")),
                                                QStringLiteral("Close"), 28),
                          new VeskIconBoxButton(VeskSvgAsset::star, galleryReports(QStringLiteral("Favourite pressed")),
                                                QStringLiteral("Favourite"), 40),
                          new VeskRowMenuButton(rowActions, true), new VeskRowMenuButton(rowActions, false), copy,
                          new PasteButton([](const QString &t) { galleryDid(QStringLiteral("Pasted ") + t); }),
                          new HelpButton(VeskButton::sync(galleryReports(QStringLiteral("Help pressed")))),
                          new ResetButton(galleryReports(QStringLiteral("Reset pressed"))), tappable}));
}

// Shows an open menu as an ordinary widget in the page, beside a column with the dropdown states.
void galleryMenusSection(QVBoxLayout *body) {
    auto *menu = new VeskMenu(QList<VeskMenuEntity *>{
        VeskMenuItem::text(QStringLiteral("Copy value"), galleryReports(QStringLiteral("Copy value chosen"))),
        VeskMenuItem::text(QStringLiteral("Open in explorer"),
                           galleryReports(QStringLiteral("Open in explorer chosen"))),
        new VeskMenuItemDivider, VeskMenuItem::text(QStringLiteral("Delete (disabled)"), {})});
    // The size hint is read once, after the constructor has received all the items. Entries added
    // later would not enlarge the menu, because a fixed size does not follow the hint.
    menu->setFixedSize(menu->sizeHint());
    auto *chosen = unitDropdown(BitcoinUnit::btc);
    auto *hint = unitDropdown(std::nullopt, QStringLiteral("Unit"));
    auto *bare = unitDropdown(std::nullopt);
    auto *column = new QWidget;
    auto *cl = new QVBoxLayout(column);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addWidget(note(QStringLiteral("Dropdowns: a value, a hint, nothing")));
    cl->addWidget(line({chosen, hint, bare}));
    cl->addStretch();
    body->addWidget(line({menu, column}, 16));
}

// Shows the two-state controls in one row and the sliders in the next.
void galleryControlsSection(QVBoxLayout *body) {
    // These two boxes have no visible label, so they are given an accessible name. The third one
    // in the row brings its own label.
    auto *unnamed = checkbox(true);
    unnamed->setAccessibleName(QStringLiteral("Checked"));
    auto *unchecked = checkbox(false);
    unchecked->setAccessibleName(QStringLiteral("Unchecked"));
    body->addWidget(
        line({unnamed, unchecked, checkbox(true, QStringLiteral("Delete wallet files")),
              toggleSwitch(true, QStringLiteral("Switch on")), toggleSwitch(false, QStringLiteral("Switch off")),
              toggle(true, QStringLiteral("Raw")), toggle(false, QString())},
             14));
    // Starts at 4 in a range from 0 to 7 with 7 divisions, so the value lies exactly on a step.
    auto *steps = slider(4, 7, 7, QStringLiteral("Steps"));
    // The row gives its items no stretch, so the slider's length has to be set on the slider
    // itself.
    steps->setFixedWidth(220);
    auto *smooth = slider(0.3, 1, 0, QStringLiteral("Continuous"));
    smooth->setFixedWidth(160);
    body->addWidget(line({steps, note(QStringLiteral("steps")), smooth, note(QStringLiteral("continuous"))}));
}

// Shows text fields in pairs, one state per field: hint, error, loading, obscured and disabled,
// then a text area below.
void galleryFieldsSection(QVBoxLayout *body) {
    VeskTextFieldOptions address;
    address.label = QStringLiteral("Address");
    address.hintText = QStringLiteral("Enter a sidechain address");
    auto *a = new VeskTextField(address);
    // The amount is valid as text; the error is a fixed string from the options and is not worked
    // out from "12.5".
    VeskTextFieldOptions error;
    error.label = QStringLiteral("Amount");
    error.type = TextFieldType::bitcoin;
    error.suffixText = QStringLiteral("BTC");
    error.error = QStringLiteral("Not enough funds");
    auto *e = new VeskTextField(error);
    e->setText(QStringLiteral("12.5"));
    // Fields side by side start at the same top; an error line only adds below.
    body->addWidget(line({a, e}, 12, Qt::AlignTop));
    // Minimum widths keep the fields usable, since the row does not stretch them. Setting them
    // after the fields were added works too, because the layout reads the limits when it arranges
    // its items.
    a->setMinimumWidth(260);
    e->setMinimumWidth(200);

    VeskButtonOptions sendOptions;
    sendOptions.small = true;
    // The field is given its send button as a widget, so the button needs no place of its own in
    // the row.
    auto *amount =
        new NumericField(QStringLiteral("Amount"), QStringLiteral("0.00"),
                         new VeskButton(QStringLiteral("Send"),
                                        VeskButton::sync(galleryReports(QStringLiteral("Send pressed"))), sendOptions));
    amount->setMinimumWidth(220);
    VeskTextFieldOptions loading;
    loading.label = QStringLiteral("Deposit address");
    // The flag turns on the loading state and the text goes with it. The field is also read-only,
    // as its value is meant to arrive from elsewhere.
    loading.loading = LoadingDetails{true, QStringLiteral("Generating address...")};
    loading.readOnly = true;
    auto *l = new VeskTextField(loading);
    l->setMinimumWidth(220);
    body->addWidget(line({amount, l}, 12, Qt::AlignTop));

    VeskTextFieldOptions secret;
    secret.label = QStringLiteral("Password");
    secret.obscureText = true;
    auto *s = new VeskTextField(secret);
    s->setText(QStringLiteral("hunter22"));
    VeskTextFieldOptions off;
    off.label = QStringLiteral("Disabled");
    off.enabled = false;
    off.hintText = QStringLiteral("Not editable");
    auto *d = new VeskTextField(off);
    s->setMinimumWidth(200);
    d->setMinimumWidth(200);
    body->addWidget(line({s, d}, 12, Qt::AlignTop));
    VeskTextareaOptions area;
    area.label = QStringLiteral("Signed transaction JSON");
    area.hintText = QStringLiteral("Paste the signed transaction JSON");
    area.monospace = true;
    // The bounds differ, so the area has room to grow from three lines to four.
    area.minLines = 3;
    area.maxLines = 4;
    body->addWidget(new VeskTextarea(area));
}

void galleryTabsSection(QVBoxLayout *body) {
    // Only the first tab has real content; the other two hold empty widgets, which is enough to
    // show switching. The third also carries an icon.
    QList<TabItem> tabs{{QStringLiteral("Overview"), note(QStringLiteral("The selected tab's content"))},
                        {QStringLiteral("Transfer"), new QWidget},
                        {QStringLiteral("Settings"), new QWidget, VeskSvgAsset::tabSettings}};
    // Tab indexes start at 0, the report counts from 1: index 0 gives "Tab 1 shown".
    auto *bar = new InlineTabBar(tabs, [](int i) { galleryDid(QStringLiteral("Tab %1 shown").arg(i + 1)); });
    bar->setFixedHeight(80);
    body->addWidget(bar);
    // Both items start without a tap callback, because the callbacks need the pointers to both of
    // them.
    auto *half = new VeskTabItem(QStringLiteral("Half"), {}, std::nullopt, true);
    auto *full = new VeskTabItem(QStringLiteral("Full"), {});
    // A size chooser: the owner selects what was tapped.
    auto choose = [half, full](VeskTabItem *which) {
        // Each call returns a callback bound to one item. It compares pointers, so one of the pair
        // ends up selected and the other not: a tap on Full clears half, sets full and reports
        // "Full chosen".
        return [half, full, which] {
            half->setSelected(which == half);
            full->setSelected(which == full);
            galleryDid(which->label() + QStringLiteral(" chosen"));
        };
    };
    half->setOnTap(choose(half));
    full->setOnTap(choose(full));
    body->addWidget(line({half, full}));
}

void galleryTableSection(QVBoxLayout *body) {
    // The table needs the model in its constructor, so the model is created first and without a
    // parent. It is handed to the table below, which then deletes it along with itself.
    auto *model = new GalleryTableModel;
    VeskTableOptions o;
    o.drawLastRowDivider = true;
    auto *table = new VeskTable(model, o);
    model->setParent(table);
    table->setSortState(0, false);
    // Rows are addressed by a string id, the same kind of value that the row tap callback
    // receives, and not by their position.
    table->setSelectedRowId(QStringLiteral("812310"));
    table->setOnRowTap([](const QString &id) { galleryDid(QStringLiteral("Row ") + id + QStringLiteral(" tapped")); });
    // Sorting is only reported here; this callback does not touch the model. The column counts
    // from 0, so column 0 ascending reads "Sorted by column 1 up".
    table->setOnSort([](int column, bool ascending) {
        galleryDid(QStringLiteral("Sorted by column %1 %2").arg(column + 1).arg(ascending ? "up" : "down"));
    });
    table->setFixedHeight(240);
    table->setObjectName(QStringLiteral("galleryTable"));
    body->addWidget(table);
}

void galleryFocusSection(QVBoxLayout *body) {
    // Each control is marked; the window rings them once it is built.
    auto focused = [](QWidget *w) {
        // The mark is a dynamic property looked up by its string, so a reader has to use exactly
        // the same name. Returning the widget lets the call be nested in the row's list.
        w->setProperty("galleryFocused", true);
        return w;
    };
    VeskButtonOptions icon;
    icon.icon = VeskSvgAsset::settings;
    auto *iconButton = button(QString(), ButtonVariant::icon, icon);
    // The button has an empty label, so its name has to be given here.
    iconButton->setAccessibleName(QStringLiteral("Settings"));
    auto *slide = slider(3, 7, 7, QStringLiteral("Focused steps"));
    slide->setFixedWidth(120);
    // Starts at index 0, "1D". The selection callback follows separately because it captures the
    // pointer.
    auto *segments = new VeskSegments({QStringLiteral("1D"), QStringLiteral("1W")}, 0, {});
    segments->setAccessibleName(QStringLiteral("Focused range"));
    segments->setOnSelected([segments](int i) { segments->setSelectedIndex(i); });
    body->addWidget(line({focused(button(QStringLiteral("Primary"), ButtonVariant::primary)),
                          focused(button(QStringLiteral("Outline"), ButtonVariant::outline)), focused(iconButton),
                          focused(checkbox(true, QStringLiteral("Check"))),
                          focused(toggleSwitch(true, QStringLiteral("Focused switch"))), focused(slide)},
                         14));
    VeskTextFieldOptions o;
    o.hintText = QStringLiteral("Focused field");
    auto *field = new VeskTextField(o);
    field->setMinimumWidth(150);
    // The field is not marked like the others: its inner box is told directly to draw as focused,
    // which is why it goes into the row without focused().
    field->box()->setFocused(true);
    auto *tab =
        new VeskTabItem(QStringLiteral("Tab"), galleryReports(QStringLiteral("Tab pressed")), std::nullopt, true);
    body->addWidget(line({focused(unitDropdown(BitcoinUnit::sats)), focused(segments), focused(tab),
                          focused(toggle(false, QStringLiteral("Toggle"))), field},
                         14));
}
