#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

// Texts shaped once in one font and drawn from then on without shaping again,
// for painters that draw the same few texts over and over (a table's header
// labels, a status word in every row). Another font starts over, and so does
// a cache grown to its cap.
class VeskShapedTexts {
public:
    explicit VeskShapedTexts(int cap) : cap_(cap) {}

    QStaticText get(const QString &text, const QFont &font);

private:
    int cap_;
    QFont font_;
    QHash<QString, QStaticText> shaped_;
};
