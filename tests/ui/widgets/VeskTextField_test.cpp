/*
 * Tests the input fields from the plain filter function up to finished widgets: which characters
 * are kept, how height follows wrapped text, and what is drawn for hints, errors, focus and
 * themes. Text reaches a field by key clicks, by one insert into its inner Qt editor or by
 * setText, and the results are read back from the field, its box or the laid-out lines. Layout and
 * painting partly run from posted events, so many tests show the field and process events before
 * they measure. Text scale and look are set on the application-wide theme, not on a single field.
 */
#include "tests/support/DrawnTexts.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/NumericField.h"
#include "ui/widgets/inputs/VeskInputFilter.h"
#include "ui/widgets/inputs/VeskTextField.h"
#include "ui/widgets/inputs/VeskTextFieldBox.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
TEST(VeskInputFilterTest, FilterResults) {
    struct Case {
        TextFieldType type;
        const char *edited;
        // An empty string and nullopt are different results: empty means the edit is accepted and
        // leaves nothing, as with "abc" in a bitcoin field, while nullopt means the edit is
        // refused.
        std::optional<QString> kept;
    };
    // The bitcoin rows keep the longest valid start of the text: a comma turns into a point, "7a8"
    // stops at the letter and gives "7", a second point ends the amount, and nine decimals are cut
    // to eight. The number rows are all or nothing, so one bad character refuses the whole edit.
    const Case cases[] = {
        {TextFieldType::bitcoin, "12,5", QStringLiteral("12.5")},
        {TextFieldType::bitcoin, "1.123456789", QStringLiteral("1.12345678")},
        {TextFieldType::bitcoin, "1.2.3", QStringLiteral("1.2")},
        {TextFieldType::bitcoin, "abc", QStringLiteral("")},
        {TextFieldType::bitcoin, ".5", QStringLiteral(".5")},
        {TextFieldType::bitcoin, "7a8", QStringLiteral("7")},
        {TextFieldType::number, "1234", QStringLiteral("1234")},
        {TextFieldType::number, "", QStringLiteral("")},
        // Refused: the field keeps what it had.
        {TextFieldType::number, "123a", std::nullopt},
        {TextFieldType::number, "12.5", std::nullopt},
        // Other scripts' digits are not digits here.
        {TextFieldType::number, "\u0661\u0662", std::nullopt},
        {TextFieldType::text, "anything, 1.2.3", QStringLiteral("anything, 1.2.3")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VeskInputFilter::apply(c.type, QString::fromUtf8(c.edited)), c.kept) << c.edited;
}

VeskTextFieldOptions typed(TextFieldType type) {
    VeskTextFieldOptions o;
    o.type = type;
    return o;
}

TEST(VeskTextFieldTest, TypingIntoANumberFieldKeepsTheDigitsAndRefusesALetter) {
    VeskTextField field(typed(TextFieldType::number));
    field.show();
    QLineEdit *edit = field.lineEdit();
    ASSERT_TRUE(edit);
    // Each character arrives as its own key event and is filtered against the text already there,
    // unlike the insert further down, which hands over "9x" as a single edit.
    QTest::keyClicks(edit, "123");
    QTest::keyClicks(edit, "4");
    EXPECT_EQ(field.text(), "1234");
    QTest::keyClicks(edit, "a");
    EXPECT_EQ(field.text(), "1234");
    edit->insert(QStringLiteral("9x"));
    EXPECT_EQ(field.text(), "1234"); // a bad paste is refused whole
}

TEST(VeskTextFieldTest, ABitcoinFieldKeepsTheAmountPrefixTypedOrPasted) {
    struct Case {
        const char *input;
        const char *shown;
    };
    const Case cases[] = {{"12,5", "12.5"}, {"1.123456789", "1.12345678"}, {"1.2.3", "1.2"}, {"abc", ""}};
    for (const auto &c : cases) {
        if (QByteArray(c.input) != "1.2.3") {
            // Typed key by key; "1.2.3" typed so becomes 1.23, each key filtered on its own.
            VeskTextField typedField(typed(TextFieldType::bitcoin));
            typedField.show();
            // Typing "1.123456789" reaches eight decimals first, and the last key then changes
            // nothing. Typing "12,5" turns the comma into a point before the 5 arrives.
            QTest::keyClicks(typedField.lineEdit(), c.input);
            EXPECT_EQ(typedField.text(), c.shown) << "typed " << c.input;
        }
        // A second, empty field is used so that the insert is filtered alone and not joined to the
        // typed text.
        VeskTextField pasted(typed(TextFieldType::bitcoin));
        pasted.show();
        pasted.lineEdit()->insert(QString::fromUtf8(c.input));
        EXPECT_EQ(pasted.text(), c.shown) << "pasted " << c.input;
    }
}

// A label (or an error line) too long for the field's width wraps, and the
// field, of fixed height in its column, grows to hold both lines.
TEST(VeskTextFieldTest, AWrappedLabelMakesTheFieldTaller) {
    QWidget column;
    auto *col = new QVBoxLayout(&column);
    VeskTextFieldOptions o;
    o.label = QStringLiteral("Receiver's Velmora or Encryption Pubkey (Bech32m)");
    o.hintText = QStringLiteral("Enter a Velmora or a pubkey");
    auto *field = new VeskTextField(o);
    col->addWidget(field);
    col->addWidget(new VeskTextField(VeskTextFieldOptions{}));
    // The stretch takes the spare height of the column, so a taller field comes from its own
    // content and not from leftover room.
    col->addStretch(1);
    auto *label = field->findChild<VeskTextView *>(QStringLiteral("fieldLabel"));
    ASSERT_TRUE(label);
    // Two thirds of the label's preferred width is too narrow for one line but enough for two: a
    // label of 300 pixels gets a column of 200, less the margins.
    column.resize(label->sizeHint().width() * 2 / 3, 400);
    column.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
    // Layout requests are posted events, and handling one can change a height and post another, so
    // a few rounds let the sizes settle.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(label->layoutLines(label->width()).size(), 2);
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    field->setError(QStringLiteral("Must enter a valid pubkey, a Velmora name or an encryption key"));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    VeskTextView *error = field->errorLine();
    ASSERT_TRUE(error && error->isVisible());
    EXPECT_GE(error->height(), error->heightForWidth(error->width()));
    EXPECT_LE(error->geometry().bottom(), field->height());
}

// A hint that Qt cuts with an ellipsis, also by a fraction of a pixel, is
// whole in the field's tooltip (which a screen reader reads as well); a hint
// drawn whole leaves the tooltip empty.
TEST(VeskTextFieldTest, AHintCutWithAnEllipsisIsWholeInTheTooltip) {
    VeskTextFieldOptions o;
    o.label = QStringLiteral("Base Asset ID");
    const QStringList hints = {QStringLiteral("Asset to auction"), QStringLiteral("Block to start auction"),
                               QStringLiteral("Auction duration")};
    int cut = 0, whole = 0;
    for (qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        VeskTheme::application().setTextScale(scale);
        for (const QString &hint : hints) {
            o.hintText = hint;
            VeskTextField field(o);
            field.show();
            QCoreApplication::processEvents();
            auto *edit = field.findChild<QLineEdit *>(QStringLiteral("fieldEditor"));
            ASSERT_TRUE(edit);
            // Estimates the field width at which the hint just fits: its text advance plus
            // whatever the field adds around the editor. With an advance of 100, a field of 200
            // and an editor of 176, that is 124, and the loop tries 112 to 136. The advance is a
            // whole number, so the exact turning point is found by sweeping pixel by pixel.
            const int natural = QFontMetrics(edit->font()).horizontalAdvance(hint) + (field.width() - edit->width());
            for (int width = natural - 12; width <= natural + 12; ++width) {
                field.resize(width, field.sizeHint().height());
                QCoreApplication::processEvents();
                DrawnTexts drawn(edit->size());
                edit->render(&drawn);
                // The field is empty, so the hint is the one text painted; the string as drawn
                // then shows whether it was shortened.
                ASSERT_EQ(drawn.texts().size(), 1) << qPrintable(drawn.texts().join(u'|'));
                const bool shortened = drawn.texts().constFirst() != hint;
                (shortened ? cut : whole) += 1;
                EXPECT_EQ(edit->toolTip(), shortened ? hint : QString())
                    << qPrintable(hint) << " at " << scale << " drawn as \"" << qPrintable(drawn.texts().constFirst())
                    << "\" in a field " << width << " wide";
            }
        }
    }
    // The loop ends with a scale of 2.0 on the shared theme, which would otherwise carry over into
    // later tests.
    VeskTheme::application().setTextScale(1.0);
    // Both counts must be above zero, or the sweep would have compared the tooltip for one of the
    // two outcomes only.
    EXPECT_GT(cut, 0);
    EXPECT_GT(whole, 0);
}

TEST(VeskTextFieldTest, LineLimits) {
    VeskTextFieldOptions none;
    VeskTextField single(none);
    EXPECT_FALSE(single.isMultiLine());
    EXPECT_TRUE(single.lineEdit());
    VeskTextFieldOptions growing;
    growing.minLines = 5;
    VeskTextField grows(growing);
    EXPECT_TRUE(grows.isMultiLine());
    // A minimum without a maximum leaves the height unbounded; no default limit is filled in.
    EXPECT_EQ(grows.effectiveMaxLines(), std::nullopt);
    EXPECT_TRUE(grows.textEdit());
    VeskTextFieldOptions bounded;
    bounded.minLines = 5;
    bounded.maxLines = 8;
    VeskTextField area(bounded);
    area.show();
    // Measured while empty, so this is the height of the five-line minimum. Seven lines must
    // exceed it, while eleven and thirteen both pass the maximum of eight and must give equal
    // heights.
    const int fiveLines = area.textEdit()->height();
    area.setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    EXPECT_GT(area.textEdit()->height(), fiveLines);
    area.setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11"));
    const int eight = area.textEdit()->height();
    area.setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13"));
    EXPECT_EQ(area.textEdit()->height(), eight);
}

// A field of one to six lines (the ciphertext box) grows with a pasted
// paragraph as it wraps in the field's width, up to six lines, and takes its
// lines anew in another width.
TEST(VeskTextFieldTest, AFieldOfOneToSixLinesGrowsWithAPastedParagraphAsItWraps) {
    VeskTextFieldOptions o;
    o.minLines = 1;
    o.maxLines = 6;
    o.monospace = true;
    VeskTextField field(o);
    field.resize(320, 300);
    field.show();
    QCoreApplication::processEvents();
    QPlainTextEdit *edit = field.textEdit();
    const QFontMetricsF fm(edit->font());
    // The exact editor height expected for a number of lines. The product is rounded up after
    // multiplying, so a spacing of 15.6 gives 46.8 for three lines, then 47, plus 2 makes 49.
    const auto height = [&](int lines) { return int(std::ceil(lines * fm.lineSpacing())) + 2; };
    const qreal room = edit->viewport()->width() - 2 * edit->document()->documentMargin();
    // The document margin is taken off on both sides, and the division rounds down because a
    // partly fitting character wraps. A room of 292 with an advance of 8.4 gives 34 characters;
    // '0' can stand for the pasted 'a' because the font is monospace.
    const int perLine = int(room / fm.horizontalAdvance(QLatin1Char('0')));
    struct Case {
        const char *name;
        int chars; // of hex, in one paragraph
        int lines;
    };
    const Case cases[] = {
        {"a short ciphertext", 8, 1},
        {"two lines and a half", perLine * 5 / 2, 3},
        {"twenty lines", perLine * 20, 6},
    };
    for (const Case &c : cases) {
        // insertPlainText adds to what is there, so the previous case's text has to go first.
        edit->clear();
        edit->insertPlainText(QString(c.chars, QLatin1Char('a'))); // as a paste
        QCoreApplication::processEvents();
        EXPECT_EQ(edit->height(), height(c.lines)) << c.name;
    }
    // Half as wide, two lines and a half take five.
    edit->clear();
    edit->insertPlainText(QString(perLine * 5 / 2, QLatin1Char('a')));
    // The extra 20 pixels make up for part of the fixed space around the text, which does not
    // halve with the field. The result is therefore only roughly half, and the check below asks
    // for at least five lines.
    field.resize(field.width() / 2 + 20, 300);
    QCoreApplication::processEvents();
    EXPECT_GE(edit->height(), height(5));
}

// The visual lines of a multi-line field's first paragraph, as laid out.
QList<QTextLine> fieldLines(VeskTextField &field) {
    QPlainTextEdit *edit = field.textEdit();
    const QTextBlock block = edit->document()->firstBlock();
    edit->document()->documentLayout()->blockBoundingRect(block); // lays the paragraph out
    // A QTextLine refers back to the block's layout instead of holding a copy, so the returned
    // lines may be used only while the field lives and its text and width stay unchanged.
    QList<QTextLine> lines;
    for (int i = 0; i < block.layout()->lineCount(); ++i) lines << block.layout()->lineAt(i);
    return lines;
}

VeskTextFieldOptions threeLines(bool monospace) {
    VeskTextFieldOptions o;
    // Equal limits fix the height, so the tests that use these options see differences in wrapping
    // only.
    o.minLines = 3;
    o.maxLines = 3;
    o.monospace = monospace;
    return o;
}

TEST(VeskTextFieldTest, MachineTextWrapsAnywhereProseAtWordBoundaries) {
    // A short word, then one longer than the line: prose moves the long word
    // to its own line, machine text runs on into it.
    const QString text = QStringLiteral("ab ") + QString(400, QLatin1Char('c'));
    for (const bool monospace : {false, true}) {
        SCOPED_TRACE(monospace ? "monospace" : "prose");
        VeskTextField field(threeLines(monospace));
        field.resize(240, field.sizeHint().height());
        field.show();
        field.setText(text);
        const QList<QTextLine> lines = fieldLines(field);
        // Holds for prose too: after "ab " the 400 letters are still wider than the field and must
        // break inside the word.
        ASSERT_GT(lines.size(), 2);
        if (monospace) EXPECT_GT(lines[0].textLength(), 3) << "filled to the edge";
        else EXPECT_EQ(lines[0].textLength(), 3) << "the word and its space";
    }
}

TEST(VeskTextFieldTest, APastedTransactionOfOneLongLineWrapsIntoFullLines) {
    VeskTextField field(threeLines(true));
    field.resize(480, field.sizeHint().height());
    field.show();
    const int length = 200000;
    field.textEdit()->setPlainText(QString(length, QLatin1Char('f')));
    QCoreApplication::processEvents();
    const QList<QTextLine> lines = fieldLines(field);
    ASSERT_GT(lines.size(), 1);
    const int perLine = lines[0].textLength();
    ASSERT_GT(perLine, 10);
    // Division rounded up: at 57 characters to a line, 200000 characters take 3508 full lines and
    // one of 44, so 3509. The three-line limit bounds the height of the editor, not the lines laid
    // out.
    EXPECT_EQ(lines.size(), (length + perLine - 1) / perLine) << "every line but the last is full";
    EXPECT_EQ(lines.last().textStart() + lines.last().textLength(), length) << "nothing left out";
    EXPECT_EQ(field.text().size(), length);
}

TEST(VeskTextFieldTest, ErrorAndFocusTurnTheBorderRedDisabledDrawsNone) {
    KitTestLook look(VeskThemeStyle::vesk);
    // Read after the look is set, so that the expected colours belong to the style under test.
    const auto &colors = VeskTheme::application().data().colors();
    VeskTextFieldOptions o;
    o.label = QStringLiteral("Amount");
    o.error = QStringLiteral("Not enough funds");
    VeskTextField field(o);
    field.show();
    field.lineEdit()->setFocus();
    QCoreApplication::processEvents();
    // setFocus depends on the window being active, which a test run may not grant, so the focus
    // event is also sent directly.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(field.lineEdit(), &in);
    EXPECT_TRUE(field.box()->isFocused());
    // The field has both focus and an error here, and the error colour wins.
    EXPECT_EQ(field.box()->borderColor(), colors.error);
    ASSERT_TRUE(field.errorLine());
    // isVisibleTo asks whether the line would show along with its field, whatever the state of the
    // window on screen.
    EXPECT_TRUE(field.errorLine()->isVisibleTo(&field));
    field.setError(std::nullopt);
    EXPECT_EQ(field.box()->borderColor(), colors.text); // focused, no error
    EXPECT_FALSE(field.errorLine()->isVisibleTo(&field));

    field.setFieldEnabled(false);
    EXPECT_FALSE(field.box()->drawsBorder());
    EXPECT_EQ(field.lineEdit()->cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_FALSE(field.lineEdit()->isEnabled());
}

TEST(VeskTextFieldTest, LookValues) {
    VeskTextFieldOptions o;
    // One field, built before the looks are set, serves all three blocks, so its box must follow a
    // theme change and not keep values from construction. Each block ends its look before the next
    // one begins.
    VeskTextField field(o);
    {
        KitTestLook look(VeskThemeStyle::yssel);
        EXPECT_EQ(field.box()->radius(), 3);
        EXPECT_EQ(field.box()->borderColor(), veskArgb(0xFFD0D0CC)); // outlineButtonBorder
    }
    {
        KitTestLook look(VeskThemeStyle::dorvaneV2);
        EXPECT_EQ(field.box()->fillColor(), veskArgb(0xFFEBEBF0));
        EXPECT_EQ(field.box()->contentPadding(), QMarginsF(12, 8, 12, 8));
        EXPECT_GE(field.box()->minimumHeight(), 40);
    }
    {
        KitTestLook look(VeskThemeStyle::win95);
        EXPECT_EQ(field.box()->fillColor(), veskArgb(0xFFFFFFFF)); // filled inputs
    }
}

TEST(NumericFieldTest, IsASmallBitcoinFieldWithItsLabel) {
    NumericField field(QStringLiteral("Amount"), QStringLiteral("0.00"));
    EXPECT_EQ(field.options().type, TextFieldType::bitcoin);
    EXPECT_EQ(field.options().size, TextFieldSize::small);
    // Lower than a regular field, its text no smaller than the kit's field text.
    EXPECT_EQ(field.editorFont().pixelSize(), 12);
    EXPECT_EQ(toText(TextFieldType::bitcoin), "TextFieldType.bitcoin");
}
} // namespace
