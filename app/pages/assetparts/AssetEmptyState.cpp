/*
 * Lays out the empty state once and lets refresh change its texts, its button and the button's
 * action afterwards. The constructor leaves the texts empty, so refresh has to be called before
 * there is anything to read.
 */
#include "app/pages/assetparts/AssetEmptyState.h"

#include "ui/theme/VeskTheme.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskConnectionGuard.h"
#include "ui/widgets/core/VeskSvg.h"
#include "ui/widgets/core/VeskSvgView.h"
#include "ui/widgets/core/VeskText.h"
#include "ui/widgets/core/VeskTextView.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

// The icon on a rounded box of the look's secondary surface.
class IconBox : public QWidget {
public:
    explicit IconBox(VeskSvgAsset icon) {
        setFixedSize(40, 40);
        auto *l = new QVBoxLayout(this);
        // 10 px on each side of the 40 px box leave exactly the 20 px the icon takes.
        l->setContentsMargins(10, 10, 10, 10);
        VeskSvgOptions o;
        o.width = 20;
        o.height = 20;
        l->addWidget(VeskSvg::icon(icon, o), 0, Qt::AlignCenter);
        // A repaint is enough, as paintEvent reads the surface colour afresh. With guard_ as the
        // context, the connection ends before the rest of the widget is torn down.
        connect(&VeskTheme::application(), &VeskTheme::changed, &guard_, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(VeskTheme::application().data().colors().surfaceSecondary);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }

private:
    VeskConnectionGuard guard_; // last member: destroyed first
};

} // namespace

AssetEmptyState::AssetEmptyState(VeskSvgAsset icon, QWidget *parent) : QWidget(parent) {
    auto *col = new QVBoxLayout(this);
    col->setSpacing(8);
    // This stretch and the equal one at the end share the spare height, which centres the content
    // vertically.
    col->addStretch(1);
    col->addWidget(new IconBox(icon), 0, Qt::AlignHCenter);
    VeskTextOptions bold;
    bold.bold = true;
    bold.align = Qt::AlignHCenter;
    title_ = VeskText::primary13(QString(), bold);
    title_->setObjectName(QStringLiteral("emptyStateTitle"));
    col->addWidget(title_, 0, Qt::AlignHCenter);
    VeskTextOptions centred;
    centred.align = Qt::AlignHCenter;
    line_ = VeskText::secondary12(QString(), centred);
    line_->setObjectName(QStringLiteral("emptyStateLine"));
    col->addWidget(line_, 0, Qt::AlignHCenter);
    // The button gets its action once; it looks up onButton_ at each press, so refresh can swap
    // the callback without touching the button.
    button_ = new VeskButton(QString(), VeskButton::sync([this] {
                                 if (onButton_) onButton_();
                             }));
    button_->setObjectName(QStringLiteral("emptyStateButton"));
    col->addWidget(button_, 0, Qt::AlignHCenter);
    col->addStretch(1);
}

void AssetEmptyState::refresh(const QString &title, const std::optional<QString> &line,
                              const std::optional<QString> &buttonLabel, std::function<void()> onButton) {
    title_->setText(title);
    line_->setText(line.value_or(QString()));
    // Shown whenever a line is given, even an empty one; a hidden line takes no room in the
    // layout.
    line_->setVisible(line.has_value());
    // Without a label the button keeps its old text, which is not seen because the button is
    // hidden next.
    if (buttonLabel) button_->setLabel(*buttonLabel);
    button_->setVisible(buttonLabel.has_value());
    // Replaced on each call, so leaving the argument out clears the earlier action.
    onButton_ = std::move(onButton);
}
