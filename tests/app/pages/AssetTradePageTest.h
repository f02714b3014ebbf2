#pragma once

// The fixture of the AMM and Dutch auction pages' tests: the node of
// RidovuviNodeTest with GOLD granted, and a notification sink that records
// what the user is told.
#include "core/interfaces/NotificationSink.h"
#include "core/utils/Hashing.h"
#include "tests/app/pages/RidovuviNodeTest.h"
#include "ui/widgets/containers/VeskMenuItem.h"

struct RecordedNote {
    QString message;
    DialogType type;
    QString title;
};

struct RecordingNotes : NotificationSink {
    QList<RecordedNote> notes;
    void add(const QString &message, DialogType type, const QString &title) override {
        notes.append({message, type, title});
    }
};

class AssetTradePageTest : public RidovuviNodeTest {
protected:
    // Under load a page may take a while to show an answer; nothing waits
    // this long unless something is wrong.
    static constexpr int kPageWaitMs = 20'000;

    void SetUp() override {
        RidovuviNodeTest::SetUp();
        if (HasFatalFailure()) return;
        daemon.post("/state/velmora/grant", {{"name", "GOLD"}, {"amount", 5000}});
        daemon.control("DELETE", "/calls");
    }
    void registerSinks() override { locator().registerSingleton<NotificationSink>(notes); }

    VeskMenuItem *menuItem(const QString &text) const {
        for (auto *item : window->findChildren<VeskMenuItem *>())
            if (item->accessibleText() == text && item->isVisible()) return item;
        return nullptr;
    }

    std::shared_ptr<RecordingNotes> notes = std::make_shared<RecordingNotes>();
    const QString gold = blake3Hex("GOLD");
};
