#pragma once

#include "core/utils/LineDiff.h"

#include <QAbstractScrollArea>

class VeskThemeWatcher;

// The diff panel's lines: monospaced, added lines green and removed lines red
// on a light fill of their colour, unchanged ones in the secondary text
// colour. Paints only the lines in view, so a diff of thousands of lines
// costs no more per update than a short one; setLines keeps the scroll
// position. Ctrl+C copies the whole diff as shown (secrets masked).
class DiffLinesView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit DiffLinesView(QWidget *parent = nullptr);

    void setLines(QList<DiffLine> lines);
    const QList<DiffLine> &lines() const { return lines_; }
    QString plainText() const;

    int lineHeight() const;
    QColor lineColor(DiffLineType type) const;
    QColor fillColor(DiffLineType type) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont lineFont() const;
    void updateBars();
    int widest() const;

    QList<DiffLine> lines_;
    qsizetype longest_ = 0;
    VeskThemeWatcher *watcher_;
};
