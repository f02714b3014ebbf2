#pragma once

#include "core/providers/settings/HomepageProvider.h"
#include "core/utils/Async.h"

#include <QWidget>
#include <stdexcept>

// A card of a fixed height per size (bar 60, half 150, full 300) that counts
// how often it was built, so tests see a card kept rather than rebuilt.
class TestHomepageCard : public QWidget {
public:
    TestHomepageCard(const QString &id, WidgetSize size) : size_(size) {
        setObjectName(QStringLiteral("card-") + id);
        // One Tab stop, as a card with a control in it.
        setFocusPolicy(Qt::TabFocus);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x80, 0xA0, 0xC0));
        setPalette(p);
    }
    QSize sizeHint() const override { return QSize(200, heightOf(size_)); }
    static int heightOf(WidgetSize size) { return size == WidgetSize::bar ? 60 : size == WidgetSize::half ? 150 : 300; }
    WidgetSize shownSize() const { return size_; }

private:
    WidgetSize size_;
};

inline HomepageWidgetInfo testHomepageEntry(const QString &id, QList<WidgetSize> sizes, const QString &name = {}) {
    return {id, name.isEmpty() ? id : name, std::move(sizes), std::nullopt,
            [id](WidgetSize size) -> QWidget * { return new TestHomepageCard(id, size); }};
}

// The product's five cards with test cards in their places.
inline HomepageCatalog testHomepageCatalog() {
    HomepageCatalog c;
    c.insert(testHomepageEntry("quote_bar", {WidgetSize::bar}, "Quotes"));
    c.insert(testHomepageEntry("balance_card", {WidgetSize::half}, "Balance Card"));
    c.insert(testHomepageEntry("receive_card", {WidgetSize::half}, "Receive Card"));
    c.insert(testHomepageEntry("send_card", {WidgetSize::half}, "Send Card"));
    c.insert(testHomepageEntry("ridovuvi_table", {WidgetSize::full}, "Transaction History"));
    return c;
}

inline HomepageConfiguration testHomepageLayout(const QStringList &ids) {
    HomepageConfiguration config;
    for (const QString &id : ids) config.widgets.append({id, std::nullopt});
    return config;
}

inline const QStringList kTestDefaultCards{"quote_bar", "balance_card", "receive_card", "send_card", "ridovuvi_table"};

// A provider over memory: loaded at once with its initial layout, writes
// recorded or refused.
class TestHomepageProvider : public HomepageProvider {
public:
    explicit TestHomepageProvider(HomepageConfiguration initial, HomepageCatalog catalog = testHomepageCatalog())
        : HomepageProvider(std::move(initial)), catalog_(std::move(catalog)) {
        load();
    }
    HomepageCatalog catalog() const override { return catalog_; }
    void setCatalog(HomepageCatalog c) { catalog_ = std::move(c); }

    QList<HomepageConfiguration> written;
    QString refuseWith;
    Completion *writeGate = nullptr;

    QStringList shownIds() const {
        QStringList out;
        for (const auto &s : shown()) out << s.widgetId;
        return out;
    }

protected:
    QCoro::Task<HomepageConfiguration> read() override { co_return HomepageConfiguration(configuration()); }
    QCoro::Task<void> write(HomepageConfiguration configuration) override {
        if (writeGate) co_await writeGate->wait();
        if (!refuseWith.isEmpty()) throw std::runtime_error(refuseWith.toStdString());
        written.append(configuration);
    }

private:
    HomepageCatalog catalog_;
};
