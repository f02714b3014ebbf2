#pragma once

#include "core/rpcs/clients/RidovuviServiceClient.h"
#include "tests/core/providers/ProviderTest.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/ChainSamples.h"
#include "tests/support/FakeBitcoinNetworkInfo.h"
#include "tests/support/FakeSidechainRPC.h"

#include <QDateTime>

// The explorer against the stand-in: the sidechain node running (so mined
// blocks reach the sidechain), no automatic blocks, the fake clock starting
// at the real time (the stand-in's block times are real) as the only timer
// source.
class ExplorerStandinTest : public StandinProviderTest {
protected:
    void SetUp() override {
        StandinProviderTest::SetUp();
        clock = std::make_unique<FakeClock>(QDateTime::currentMSecsSinceEpoch());
        locator().registerSingleton<SidechainRPC>(std::make_shared<FakeSidechainRPC>());
        FakeBitcoinNetworkInfo::registerNew(orchestrator::v1::BITCOIN_NETWORK_SIGNET);
        startBinary("ridovuvi");
    }
    void TearDown() override {
        clock.reset();
        StandinProviderTest::TearDown();
    }

    // Moves the clock in steps of one 3 s poll, letting each poll's call finish
    // (idle() holds) before the next, so no tick is skipped however slow the machine.
    void advancePolls(qint64 ms, const std::function<bool()> &idle) {
        for (qint64 done = 0; done < ms; done += 3000) {
            clock->advance(std::min<qint64>(3000, ms - done));
            EXPECT_TRUE(pollUntil(idle, 20000));
        }
    }
    void mine(int count = 1) { daemon.post("/state/sync/mine", {{"count", count}}); }
    // A withdrawal from the funded node wallet, as the parent-chain page sends one.
    void withdraw(const std::string &address, qint64 sats, qint64 mainFee) {
        ridovuvi::v1::WithdrawRequest r;
        r.set_address(address);
        r.set_amount_sats(sats);
        r.set_side_fee_sats(1000);
        r.set_main_fee_sats(mainFee);
        awaitTask(RidovuviServiceClient::withdraw(*orchestrator->_unaryClient, r));
    }
    Json lastPayload(const char *method) { return daemon.lastPayload(QString::fromLatin1(method)); }
    // The next call(s) of a method answer these bytes, decodable or not.
    void answerBytes(const char *method, const QByteArray &bytes, int times = 1) {
        daemon.post("/answers", {{"method", method}, {"bytes", bytes.toBase64().toStdString()}, {"times", times}});
    }

    std::unique_ptr<FakeClock> clock;
};
