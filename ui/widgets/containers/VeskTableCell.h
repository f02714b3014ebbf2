#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class QPainter;
class VeskThemeData;

// One body cell of a VeskTable: what it shows, what it measures and what
// "Copy value" copies. Cells are values, drawn by the table (no widget per
// cell), so a table of any length costs only the rows on screen.
struct VeskTableCell {
    using Painter = std::function<void(QPainter &painter, const QRectF &content, const VeskThemeData &theme)>;

    QString value;                         // shown, measured and (by default) copied
    std::optional<QString> secondaryValue; // a smaller second line
    std::optional<QString> copyValue;      // copied instead of `value` (a full id behind a short one)
    std::optional<QString> spokenValue;    // read by a screen reader instead of `value` (a painted star)
    Painter paint;                         // draws instead of the text; `value` is still measured and copied
    std::optional<qreal> width;            // a fixed width request for the column
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    std::optional<QColor> textColor; // the look's text colour when none
    bool monospace = false;
    // A click on this cell runs this instead of selecting the row (a star
    // that toggles a favourite); the row's menu should offer the same.
    std::function<void()> onTap;

    // The model shortened its value to its own form of the whole id it
    // copies, a head and dots ("dc5f329f6a..", an asset's first 34
    // characters and "..."): its whole text is the id.
    bool isModelsForm() const {
        if (!copyValue || paint) return false;
        const QString shown = value.trimmed();
        return shown.size() > 2 && shown.endsWith(QStringLiteral("..")) && shown != *copyValue &&
               !shown.contains(QChar(0x2026));
    }
    // Such a form of a short head, at most 16 characters ("dc5f329f6a..",
    // "h*8e308539.."): the table shows it whole, as cutting it again would
    // leave an id cut twice. A longer head is cut again where its column
    // lacks the room, so that the cells beside it keep their line.
    static constexpr int kLongestShortForm = 16;
    bool keepsItsForm() const {
        if (!isModelsForm()) return false;
        const QString shown = value.trimmed();
        qsizetype head = shown.size();
        while (head > 0 && shown[head - 1] == QLatin1Char('.')) --head;
        return head <= kLongestShortForm;
    }

    // A cell of plain text, centred vertically.
    static VeskTableCell ofText(const QString &value, Qt::Alignment align = Qt::AlignLeft) {
        VeskTableCell cell;
        cell.value = value;
        cell.alignment = align | Qt::AlignVCenter;
        return cell;
    }
};
