#pragma once

#include "ui/theme/VeskSvgAsset.h"
#include "ui/widgets/buttons/ButtonVariant.h"
#include "ui/widgets/buttons/VeskButtonStyle.h"
#include "ui/widgets/core/VeskAccessible.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QMarginsF>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class VeskAnimation;

struct VeskButtonOptions {
    ButtonVariant variant = ButtonVariant::primary;
    bool loading = false;                // held loading by the caller
    std::optional<QString> loadingLabel; // "Please wait" when none
    bool disabled = false;
    std::optional<VeskSvgAsset> icon;
    std::optional<QMarginsF> padding;
    std::optional<qreal> iconHeight;
    std::optional<qreal> iconWidth;
    bool small = false;              // 10-point caption
    std::optional<QColor> textColor; // replaces the variant's caption and icon colour
    bool skipLoading = false;        // never shows the loading state
};

// The one button of the program: seven variants, a face drawn differently in
// each look (bevel, outlined terminal, flat modern, or a face on a darker
// ledge that sinks when pressed), and a loading state while its action runs,
// during which further clicks are ignored. A failing action leaves the button
// idle again and goes to the page's error handler (VeskActionErrors); the
// button itself shows no message. Tab reaches it unless it is disabled; Space
// and Enter run it as a click does. A screen reader hears its label (or the
// accessible name an icon-only button is given), disabled and busy.
class VeskButton : public VeskWidget, public VeskAccessibleSource {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<void>()>;

    VeskButton(const QString &label, Action onPressed, const VeskButtonOptions &options = {},
               QWidget *parent = nullptr);
    // An action that finishes at once.
    static Action sync(std::function<void()> fn);

    QString label() const { return label_; }
    void setLabel(const QString &label);
    void setOnPressed(Action onPressed);
    const VeskButtonOptions &options() const { return options_; }
    void setOptions(const VeskButtonOptions &options);
    void setLoading(bool loading);
    void setLoadingLabel(std::optional<QString> label);
    void setButtonDisabled(bool disabled);
    void setIcon(std::optional<VeskSvgAsset> icon);
    void setTextColor(std::optional<QColor> color);

    bool isLoading() const;
    bool isDisabled() const { return options_.disabled || !onPressed_; }
    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }
    // The caption shown now ("Please wait" or the loading label while loading).
    QString shownLabel() const;
    VeskButtonStyle variantStyle() const;
    QColor faceColor() const;
    QMarginsF padding() const;
    // The caption's font in the current look.
    QFont labelFont() const;
    // How far the face has sunk (0 to 1.5 px).
    qreal pressOffset() const;

    // Runs the action as a click does.
    void click();
    // The button Enter presses in a dialog, wherever the focus is (as a stock
    // dialog's default button).
    void setDefault(bool isDefault) { default_ = isDefault; }
    bool isDefault() const { return default_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    QAccessible::Role accessibleRole() const override;
    QString accessibleText() const override;
    void addAccessibleState(QAccessible::State &state) const override;
    QStringList accessibleActionNames() const override;
    void doAccessibleAction(const QString &name) override;

signals:
    // The action ended (also when it failed).
    void actionFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void themeChanged() override;
    void keyActivated() override;
    void keyPressChanged(bool down) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    enum class Face { bevel, terminal, modern, pressable };
    Face face() const;
    bool isLink() const { return options_.variant == ButtonVariant::link; }
    qreal ledge() const;
    QString labelText() const;
    QSizeF iconSize() const;
    qreal spinnerSide() const;
    QSizeF contentSize() const;
    QRectF faceRect() const;
    void refresh();
    void placeSpinner();
    void releasePress();
    QCoro::Task<void> runAction();

    QString label_;
    Action onPressed_;
    VeskButtonOptions options_;
    bool running_ = false; // the internal loading flag
    bool wasBusy_ = false;
    // Its own work ended with the focus on it: it keeps it, even disabled,
    // until the person moves it.
    bool keepsFocus_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
    bool reverseWhenDone_ = false;
    bool default_ = false;
    VeskAnimation *press_;
    QWidget *spinner_ = nullptr;
};
