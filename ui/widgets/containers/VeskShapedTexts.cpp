/*
 * Looks a text up in a hash filled for one font and prepares it on a miss, first emptying a full
 * hash.
 */
#include "ui/widgets/containers/VeskShapedTexts.h"

QStaticText VeskShapedTexts::get(const QString &text, const QFont &font) {
    if (font != font_) {
        shaped_.clear();
        font_ = font;
    }
    if (const auto it = shaped_.constFind(text); it != shaped_.constEnd()) return *it;
    if (shaped_.size() >= cap_) shaped_.clear();
    QStaticText out(text);
    out.setTextFormat(Qt::PlainText);
    out.prepare(QTransform(), font);
    shaped_.insert(text, out);
    return out;
}
