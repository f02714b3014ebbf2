#pragma once

#include "ui/frame/homepage/HomepageRows.h"
#include "ui/theme/VeskThemeData.h"
#include "ui/widgets/core/VeskConnectionGuard.h"
#include "ui/widgets/core/VeskWidget.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class HomepageCell;
class HomepageDragPicture;
class HomepageEditBar;
class HomepageProvider;
class HomepageRoundBadge;
class VeskButton;
class VeskScrollArea;

// The dashboard: the provider's cards in rows and columns by size. Outside
// edit mode, given 480 px of height or more with half and full cards, the
// cards fill the height (bars on top, the halves in a 400-wide left column
// with "Edit homepage" under them, the full cards sharing the rest); else
// everything scrolls as one. In edit mode cards are dragged onto each other's
// places (the order changes live, on entering a card), removed with their
// minus badge and added through the card library; "Done" saves, and a failed
// save is a toast while edit mode stays. Every card is made once per id and
// moves without being rebuilt.
class HomepageView : public VeskWidget {
    Q_OBJECT
public:
    explicit HomepageView(std::shared_ptr<HomepageProvider> provider, QWidget *parent = nullptr);
    ~HomepageView() override;

    // The spacing everywhere on the dashboard: 12 in Dorvane v2, else 16.
    static int gap(const VeskThemeData &theme);

    HomepageProvider &provider() const { return *provider_; }
    HomepageCell *cell(const QString &id) const;
    VeskButton *editButton() const { return editButton_; }
    HomepageEditBar *editBar() const { return editBar_; }
    HomepageRoundBadge *removeBadge(const QString &id) const;
    bool isFilled() const { return filled_; }
    VeskScrollArea *scrollView() const { return scroll_; }
    bool isDragging() const { return bool(dragged_); }
    HomepageDragPicture *dragPicture() const;

    // Saves the edit copy; a failure becomes the toast "Could not save the
    // homepage: " and the error.
    QCoro::Task<void> done();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void themeChanged() override;

private:
    class Board;
    void refresh();
    HomepageCell *cellFor(const HomepageWidgetEntry &entry);
    void showFilled(const HomepageEntriesBySize &by);
    void showScrolled();
    void arrangeBoard();
    void beginDrag(HomepageCell *cell, QPoint grabbedAt, QPoint global);
    void dragTo(QPoint global);
    void endDrag();

    std::shared_ptr<HomepageProvider> provider_;
    QHash<QString, HomepageCell *> cells_;
    QHash<QString, HomepageRoundBadge *> badges_;
    QList<QList<HomepageWidgetEntry>> rows_;
    QString signature_;
    VeskButton *editButton_;
    HomepageEditBar *editBar_;
    VeskScrollArea *scroll_;
    Board *board_;
    QWidget *filledHost_;
    QPointer<QWidget> filledContent_;
    bool filled_ = false;
    bool editing_ = false;
    bool sized_ = false; // given its size: the cards are placed from then on

    std::optional<QString> dragged_;
    QPoint grabbedAt_;
    QString lastEntered_;
    QPointer<HomepageDragPicture> picture_;
    VeskConnectionGuard guard_; // last member: destroyed first
};
