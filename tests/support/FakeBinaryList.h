/*
 * Keeps a list of binaries in memory for reading and editing. registerNew puts one object under
 * both interfaces, so an edit made through one shows in the other.
 */
#pragma once

#include "core/interfaces/BinaryListEditor.h"
#include "core/interfaces/BinaryListSource.h"
#include "core/utils/ServiceLocator.h"

#include <memory>

// Stands in for the binary provider's list in tests of its readers.
struct FakeBinaryList : BinaryListSource, BinaryListEditor {
    QList<BinaryPtr> list;
    int updates = 0; // replacements made by updateBinary

    QList<BinaryPtr> binaries() const override { return list; }
    void updateBinary(BinaryType type, const Transform &transform) override {
        for (BinaryPtr &b : list) {
            if (b->type() != type) continue;
            BinaryPtr next = transform(b);
            // A transform that returns the binary it was given leaves the list and the counter
            // alone.
            if (next != b) {
                b = std::move(next);
                ++updates;
            }
            // Stops at the first binary of the type; a type not in the list changes nothing.
            return;
        }
    }

    static std::shared_ptr<FakeBinaryList> registerNew(QList<BinaryPtr> binaries) {
        auto fake = std::make_shared<FakeBinaryList>();
        fake->list = std::move(binaries);
        locator().registerSingleton<BinaryListSource>(fake);
        locator().registerSingleton<BinaryListEditor>(fake);
        return fake;
    }
};
