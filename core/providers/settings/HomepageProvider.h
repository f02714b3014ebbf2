#pragma once

#include "core/classes/ChangeNotifier.h"
#include "core/interfaces/HomepageEditing.h"
#include "core/models/HomepageConfiguration.h"
#include "core/models/HomepageWidgetInfo.h"

#include <optional>

#include <qcoro/qcorotask.h>

// The dashboard's state: the saved layout, the edit copy while the user edits
// it, and whether a save is running. The dashboard and its card library act
// only through it. A subclass supplies where the layout is read and written
// and the product's catalogue, and calls load() at the end of its constructor.
class HomepageProvider : public ChangeNotifier, public HomepageEditing {
    Q_OBJECT
public:
    explicit HomepageProvider(HomepageConfiguration initial);

    const HomepageConfiguration &configuration() const { return configuration_; }
    const std::optional<QList<HomepageWidgetConfig>> &editing() const { return editing_; }
    bool saving() const { return saving_; }
    bool isLoaded() const { return loaded_; }
    // The edit copy while editing, else the saved cards.
    const QList<HomepageWidgetConfig> &shown() const { return editing_ ? *editing_ : configuration_.widgets; }
    // A fresh copy of the product's catalogue.
    virtual HomepageCatalog catalog() const = 0;

    // Edits change only the edit copy, and only while editing and not saving.
    // Starts editing once the stored layout has been read.
    void startEdit();
    // Replaces the first slot of the id in place (a new size), else appends.
    void add(const QString &id, std::optional<WidgetSize> size);
    void remove(const QString &id);
    // Puts the moved card at the target's place: just after it when moving
    // forward, just before it when moving backward. Same or unknown ids do nothing.
    void moveTo(const QString &movedId, const QString &targetId);
    // Writes the edit copy, stamped now, and ends editing. A failed write
    // reaches the caller and leaves edit mode on with the user's changes.
    QCoro::Task<void> finishEdit();

    bool isEditingHomepage() const override { return editing_.has_value(); }
    ChangeNotifier &editingNotifier() override { return *this; }

protected:
    virtual QCoro::Task<HomepageConfiguration> read() = 0;
    virtual QCoro::Task<void> write(HomepageConfiguration configuration) = 0;
    // Reads the stored layout; isLoaded turns true when the read ended (a
    // failed read keeps the initial layout and is logged).
    void load();

private:
    bool editable() const { return editing_ && !saving_; }
    QCoro::Task<void> loadStored();

    HomepageConfiguration configuration_;
    std::optional<QList<HomepageWidgetConfig>> editing_;
    bool saving_ = false;
    bool loaded_ = false;
};
