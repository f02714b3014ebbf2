/*
 * Joins the kept ends of a text to a mark without checking its length, so "abc" with keep 8 still
 * becomes "abc...".
 */
#include "core/formats/TextCut.h"

QString cutText(const QString &text, int keep, QStringView mark) { return text.left(keep) + mark.toString(); }

QString cutTextMiddle(const QString &text, int keep, QStringView mark) {
    return text.left(keep) + mark.toString() + text.right(keep);
}
