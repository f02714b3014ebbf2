#pragma once

#include "ui/widgets/components/ShadowSize.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

struct VeskCardOptions {
    QString title;
    QString subtitle;
    std::optional<QString> errorText; // shown instead of the subtitle
    bool withPadding = true;
    bool bottomPadding = true; // with withPadding: 16 px below the content
    QWidget *headerAction = nullptr;
    std::optional<QColor> color; // instead of the look's panel colour
    ShadowSize shadowSize = ShadowSize::regular;
    bool withCloseButton = false;
    // The close action; none closes the dialog that holds the card.
    std::function<QCoro::Task<void>()> onClose;
    bool extraTopPadding = false; // with withPadding: 32 px above instead of 16
    // A card of fixed height keeps its title on one line: where it is cut, its
    // tooltip holds it whole (a screen reader reads the card by its title).
    bool titleOnOneLine = false;
};

// The panel that frames nearly every block of a page and every dialog: an
// optional header (title, subtitle or error, an action, a close button) above
// the content, in the look's panel style; in the bevelled look the title sits
// in a 33 px title bar. The content takes the remaining height when the card
// is given more than it needs.
class VeskCard : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    QAccessible::Role accessibleRole() const override { return QAccessible::Grouping; }
    QString accessibleText() const override { return options_.title; }

    explicit VeskCard(QWidget *child, const VeskCardOptions &options = {}, QWidget *parent = nullptr);

    QWidget *child() const { return child_; }
    const VeskCardOptions &options() const { return options_; }
    // The close button as built for the current look, if any.
    QWidget *closeButton() const { return closeButton_; }
    // Replaces the header's subtitle.
    void setSubtitle(const QString &subtitle);
    // The title bar (bevelled look with a title), else null.
    QWidget *titleBar() const { return titleBar_; }
    QColor panelColor() const;
    qreal cornerRadius() const;
    // The least width of this card at which its title and subtitle each keep
    // one line beside the header's action (0 before it is laid out).
    int headerLeastWidth() const;

    // The close action: onClose, else closing the dialog that holds the card.
    void closeCard();
    // A new error line (none: the subtitle again); the header is rebuilt only on a change.
    void setErrorText(std::optional<QString> errorText);
    // Scrolls the nearest scroll view so that the error line shows: it sits at
    // the card's top, which a short window scrolls away while the button that
    // failed is in view.
    void revealError();

protected:
    void themeChanged() override;

private:
    // What of the look the header's widgets were made for: its shape, and on
    // a title bar the subtitle's colours. A look that differs in nothing else
    // (a Mode switch in most looks) keeps the header.
    struct HeaderLook {
        bool bevel = false;
        bool dorvane = false;
        QColor error;
        QColor hint;
        bool operator==(const HeaderLook &) const = default;
    };
    HeaderLook headerLook() const;
    void buildHeader();

    QWidget *child_;
    VeskCardOptions options_;
    QWidget *panel_;
    QVBoxLayout *panelLayout_;
    QWidget *body_;
    QVBoxLayout *bodyLayout_;
    QWidget *titleBar_ = nullptr;
    QWidget *header_ = nullptr;
    QWidget *closeButton_ = nullptr;
    // The page's own caption colour of a button header action, kept while the
    // title bar paints it white.
    std::optional<std::optional<QColor>> actionTextColor_;
    QWidget *headerGap_ = nullptr;
    std::optional<HeaderLook> headerBuiltFor_;
};
