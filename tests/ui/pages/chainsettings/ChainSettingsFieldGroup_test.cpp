// The rows of the chain settings dialog's field groups: each value reads on
// the line of its label, whether or not a copy button stands beside it.
#include "tests/support/DrawnTexts.h"
#include "tests/support/ui/KitTestLook.h"
#include "ui/pages/chainsettings/ChainSettingsFieldGroup.h"
#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/CopyButton.h"
#include "ui/widgets/core/VeskSelectableText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// The baseline of the first text a widget draws, in the widget's own
// coordinates.
std::optional<qreal> firstBaseline(QWidget *w) {
    for (const DrawnTexts::Text &t : DrawnTexts::of(w))
        if (!t.text.trimmed().isEmpty()) return t.at.y();
    return std::nullopt;
}

// Where a widget's first line of text sits in the group.
std::optional<qreal> baselineIn(QWidget *group, QWidget *text) {
    const std::optional<qreal> own = firstBaseline(text);
    if (!own) return std::nullopt;
    return text->mapTo(group, QPoint(0, 0)).y() + *own;
}

class ChainSettingsFieldGroupTest : public ::testing::Test {
protected:
    void TearDown() override {
        VeskTheme::application().setTextScale(1.0);
        VeskTheme::application().setData(VeskThemeData::fallback());
    }
};

// The group as the dialog's tabs fill it: plain rows, copyable rows whose
// value is one line beside a taller copy button or wraps past it, and the
// hash's row with its monospace value. In every look, with both fonts, at
// 100 % and 200 %, the value's first line sits on its label's baseline.
TEST_F(ChainSettingsFieldGroupTest, EachValueSitsOnItsLabelsLine) {
    const QString path = QStringLiteral("/tmp/app_tests-Dxbrpk/home/.local/share/craveld-standin/bitcoind/signet");
    for (VeskThemeStyle style :
         {VeskThemeStyle::win95, VeskThemeStyle::yssel, VeskThemeStyle::vesk, VeskThemeStyle::dorvaneV2}) {
        for (VeskFontValues font : {VeskFontValues::inter, VeskFontValues::ibmMono}) {
            SCOPED_TRACE(toName(style).toStdString() + " " + toName(font).toStdString());
            VeskTheme::application().setData(VeskThemeData::lightTheme(veskArgb(0xFFF7931E), font, style));
            VeskTheme::application().setTextScale(1.0);
            std::unique_ptr<QWidget> window(testWindow(640, 900));
            auto *group = new ChainSettingsFieldGroup;
            group->addRow(QStringLiteral("Version"), QStringLiteral("v0.0.0-standin"));
            group->addRow(QStringLiteral("Repository"), QStringLiteral("https://github.com/bitcoin/bitcoin"), true);
            group->addRow(QStringLiteral("Latest release at"), QStringLiteral("2026-12-17 03:42:04"));
            group->addRow(QStringLiteral("Download file"), QStringLiteral("bitcoin-30.2-x86_64-linux-gnu.tar.gz"),
                          true);
            group->addRow(QStringLiteral("Data directory"), path, true);
            auto *hash = new VeskSelectableText(QStringLiteral("0123456789abcdef...0123456789abcdef"));
            QFont mono = hash->font();
            mono.setFamily(QStringLiteral("IBM Plex Mono"));
            hash->setFont(mono);
            group->addWidgetRow(QStringLiteral("Local SHA256"), hash);
            (new QVBoxLayout(window.get()))->addWidget(group, 0, Qt::AlignTop);
            for (qreal scale : {1.0, 2.0}) {
                SCOPED_TRACE(scale);
                VeskTheme::application().setTextScale(scale);
                for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
                window->layout()->activate();
                for (const ChainSettingsFieldGroup::Row &r : group->rows()) {
                    SCOPED_TRACE(r.label->text().toStdString());
                    auto *value = qobject_cast<VeskSelectableText *>(r.value);
                    if (!value) value = r.value->findChild<VeskSelectableText *>();
                    ASSERT_TRUE(value);
                    const std::optional<qreal> label = baselineIn(group, r.label);
                    const std::optional<qreal> shown = baselineIn(group, value);
                    ASSERT_TRUE(label && shown);
                    EXPECT_NEAR(*shown, *label, 1.0);
                    // The copy button still starts at the row's first line.
                    if (r.copy) {
                        EXPECT_LE(r.copy->mapTo(group, QPoint(0, 0)).y(), *label);
                    }
                }
            }
        }
    }
}

} // namespace
