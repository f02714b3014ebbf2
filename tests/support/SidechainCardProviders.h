#pragma once

#include "core/providers/chain/AddressProvider.h"
#include "core/providers/chain/SidechainBalanceProvider.h"
#include "core/providers/chain/SidechainTransactionsProvider.h"
#include "core/providers/settings/FormatterProvider.h"
#include "core/providers/settings/SettingsProvider.h"
#include "core/utils/ServiceLocator.h"
#include "tests/support/FakeSidechainRPC.h"

#include <memory>

// What the dashboard's sidechain cards read, for tests that show the
// dashboard without a node: a node client with canned answers (0.5 BTC
// confirmed), the balance, address and transaction providers over it and the
// amount formatter. Whatever the test registered already is kept; what this
// registers is disposed with it.
class SidechainCardProviders {
public:
    SidechainCardProviders() {
        if (!locator().isRegistered<SidechainRPC>()) {
            auto fake = std::make_shared<FakeSidechainRPC>();
            fake->balanceAnswer = {0.5, 0.0};
            locator().registerSingleton<SidechainRPC>(fake);
        }
        add<SidechainBalanceProvider>(
            [] { return std::make_shared<SidechainBalanceProvider>(locator().get<SidechainRPC>()); });
        add<AddressProvider>([] { return std::make_shared<AddressProvider>(); });
        add<SidechainTransactionsProvider>([] { return std::make_shared<SidechainTransactionsProvider>(); });
        add<FormatterProvider>(
            [] { return std::make_shared<FormatterProvider>(std::make_shared<SettingsProvider>()); });
    }
    ~SidechainCardProviders() {
        for (const auto &p : owned_) p->dispose();
    }
    SidechainCardProviders(const SidechainCardProviders &) = delete;
    SidechainCardProviders &operator=(const SidechainCardProviders &) = delete;

private:
    template <class T, class Make>
    void add(Make make) {
        if (locator().isRegistered<T>()) return;
        std::shared_ptr<T> p = make();
        locator().registerSingleton<T>(p);
        owned_.push_back(p);
    }

    std::vector<std::shared_ptr<ChangeNotifier>> owned_;
};
