#pragma once

#include <QString>
#include <Qt>

// One column header of a VeskTable. A `plain` header stands for a header view
// that is not a header cell: it measures 60 and a click on it still sorts.
struct VeskTableHeaderCell {
    QString name;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool sortable = false;
    bool plain = false;
    // What a screen reader calls a header that shows no name (a column of stars).
    QString spokenName;
    // Its texts keep their sense when cut (an id, a hash, a name, an
    // address): a table that fits its view takes the width it lacks from
    // these columns alone, so a status or an amount beside them stays whole.
    bool cutFirst = false;
    // Where a table that fits its view has no room for this column beside
    // the others, even with the columns marked cutFirst at their least, its
    // cells go under each row's other cells, across the row, as the row's
    // second line: a status with its age stays whole and in view instead of
    // cut at the view's edge. Its name then shows before each cell on that
    // line instead of in the header.
    bool goesUnder = false;
};
