#pragma once

#include "core/classes/NetworkExtensions.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class OutlinedBox;
class VeskButton;
class VeskTextView;

// Asks for the folder Bitcoin Core keeps a network's chain in, when the
// daemon's plan for a network change needs one: the user browses to a folder
// and confirms it, or leaves without one (back or "Cancel"). The page does not
// judge the folder; the daemon does when it carries the change out. A path
// holding a control character is refused: it would end up as a line of its
// own in bitcoin.conf.
class DataDirSelectPage : public QWidget {
    Q_OBJECT
public:
    // The folder picker (the desktop's, unless a test gives another).
    using Picker = std::function<QCoro::Task<std::optional<QString>>(QWidget *parent)>;
    static inline const QString kControlCharacterError =
        QStringLiteral("This folder's path contains a control character; choose another folder.");

    explicit DataDirSelectPage(BitcoinNetwork network, Picker picker = {}, QWidget *parent = nullptr);

    static QString titleFor(BitcoinNetwork network);
    static QString subtitleFor(BitcoinNetwork network);
    // A line break or any other control character: refused as a data folder.
    static bool hasControlCharacter(const QString &path);

    const std::optional<QString> &selectedPath() const { return selected_; }
    bool isPicking() const { return picking_; }
    bool isClosed() const { return closed_; }

    OutlinedBox *errorBoxWidget() const { return errorBox_; }
    VeskTextView *errorView() const { return error_; }
    VeskButton *browseButton() const { return browse_; }
    VeskButton *cancelButton() const { return cancel_; }
    VeskButton *confirmButton() const { return confirm_; }

    // Runs the picker; a chosen folder becomes the selection.
    QCoro::Task<void> pickDirectory();
    // Closes with the selection, or with none.
    void close(std::optional<QString> result);

signals:
    // Emitted once, with the chosen folder or none.
    void closed(const std::optional<QString> &path);

private:
    void refresh();

    const BitcoinNetwork network_;
    Picker picker_;
    std::optional<QString> selected_;
    bool picking_ = false;
    bool closed_ = false;
    std::optional<QString> refusal_;
    VeskTextView *path_ = nullptr;
    OutlinedBox *pathBox_ = nullptr;
    OutlinedBox *errorBox_ = nullptr;
    VeskTextView *error_ = nullptr;
    VeskButton *browse_ = nullptr;
    VeskButton *cancel_ = nullptr;
    VeskButton *confirm_ = nullptr;
};

// The data-folder prompt of a network switch: pushes DataDirSelectPage over
// the window of `context` (the asking page) and gives its answer; none when
// the user left without a folder or there is no page to ask from.
QCoro::Task<std::optional<QString>> promptForBitcoinDataDir(QObject *context, BitcoinNetwork network);
