#pragma once

#include "ui/theme/VeskSvgAsset.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskWidget.h"

#include <functional>
#include <optional>

class VeskSvgView;
class VeskTextView;

// A strip across an editor that tells something about the configuration: an
// icon, a text in the strip's colour on a light fill of it, and optionally a
// button (the enforcer's "Sync from Bitcoin Core", "Retry" after a failed
// save, "Reload" after an outside change).
class EditorNotice : public VeskWidget {
    Q_OBJECT
public:
    enum class Tone { info, warning, error };
    // The fixed orange of warnings.
    static constexpr QRgb kOrange = 0xFFF7931E;

    EditorNotice(Tone tone, const QString &text, std::optional<QString> buttonLabel = std::nullopt,
                 VeskButton::Action action = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    VeskButton *button() const { return button_; }
    QColor toneColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void themeChanged() override;

private:
    void applyColours();

    Tone tone_;
    VeskSvgView *icon_;
    VeskTextView *text_;
    VeskButton *button_ = nullptr;
};
