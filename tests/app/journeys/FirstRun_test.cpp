// A first run on a machine where no daemon answers: the program starts the
// orchestrator daemon (the stand-in) itself with its boot arguments, the
// daemon brings up the chain with its layer-1 stack, and a person creates a
// wallet and reaches the home page with a balance and a receive address.
#include "tests/support/program/StartedProgram.h"

#include "ui/pages/walletparts/AddressCopyField.h"
#include "ui/shell/SidechainHomePage.h"
#include "ui/widgets/buttons/VeskButton.h"
#include "ui/widgets/core/VeskTextView.h"
#include "ui/widgets/inputs/VeskTextField.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Json = StandinDaemon::Json;

TEST(FirstRunJourney, TheProgramStartsTheDaemonAndAPersonCreatesAWalletAndReachesTheHomePage) {
    StartedProgram program({.daemon = StartedProgram::Daemon::bootedByProgram});
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(program.openWindow());

    // Nothing answered: the program started craveld with the arguments that name its chain.
    StandinDaemon &daemon = program.daemon();
    const QString owner = QStringLiteral("--owner-pid=") + QString::number(QCoreApplication::applicationPid());
    EXPECT_TRUE(program.daemonOutput().contains(
        QStringLiteral("craveld: started with --binary=ridovuvi --force-backend ") + owner))
        << program.logTail().toStdString();
    // ... so the daemon started the chain and its layer-1 stack itself, and was never asked to.
    ASSERT_TRUE(program.waitFor(
        [&] {
            const Json binaries = daemon.get(QStringLiteral("/state"))["binaries"];
            for (const char *name : {"bitcoind", "enforcer", "ridovuvi"})
                if (!binaries[name].value("connected", false)) return false;
            return true;
        },
        20000));
    RecordProperty("stack_up_ms", int(took.elapsed()));
    EXPECT_TRUE(daemon.calls(QStringLiteral("StartWithL1")).empty());

    // No wallet yet: the wallet set-up.
    ASSERT_TRUE(program.shows({QStringLiteral("VeskCreateWalletRoute")}));
    ASSERT_TRUE(program.waitForText(QStringLiteral("Set up your wallet")));
    program.click(program.waitForWidget(QStringLiteral("createTile")));
    ASSERT_TRUE(program.waitForText(QStringLiteral("Wallet Created"), 20000));
    ASSERT_EQ(daemon.calls(QStringLiteral("GenerateWallet")).size() +
                  daemon.calls(QStringLiteral("CreateElectrumWallet")).size(),
              1u)
        << "one wallet was made";
    const Json made = daemon.get(QStringLiteral("/state"))["wallets"];
    ASSERT_EQ(made["wallets"].size(), 1u) << made.dump();
    program.click(program.waitForWidget<VeskButton>(QStringLiteral("continueButton")));

    // The home page: a balance, a receive address the node gave, and the stack whole.
    ASSERT_TRUE(program.shows({QStringLiteral("SidechainHomeRoute")}));
    ASSERT_TRUE(program.waitForStack());
    ASSERT_TRUE(program.waitForText(QStringLiteral("Receive on Sidechain")));
    VeskTextView *balance = program.waitForWidget<VeskTextView>(QStringLiteral("balanceTotal"));
    ASSERT_TRUE(balance);
    ASSERT_TRUE(program.waitFor([&] { return balance->text() == QStringLiteral("0.0000,0000 BTC"); }))
        << balance->text().toStdString();
    auto *address = program.waitForWidget<AddressCopyField>(QStringLiteral("receiveAddress"));
    ASSERT_TRUE(address);
    // The card shows an address the node gave (it and the address sync each ask for one).
    ASSERT_TRUE(program.waitFor([&] {
        for (const Json &call : daemon.calls(QStringLiteral("GetNewAddress")))
            if (call.contains("response") &&
                address->field()->text().toStdString() == call["response"].value("address", "-"))
                return true;
        return false;
    })) << address->field()->text().toStdString();
    RecordProperty("first_run_to_home_ms", int(took.elapsed()));

    // A person reading debug.log afterwards finds no error line but those the
    // program writes at error on purpose: a chain node's configuration or
    // coins read before the node runs, the node that keeps no transaction
    // list, and what the daemon itself says is an error.
    const QStringList onPurpose = {
        QStringLiteral("msg=\"BackendSidechainConfProvider(ridovuvi): failed to load config: "),
        QStringLiteral("msg=\"could not fetch UTXOs: "),
        QStringLiteral("msg=\"could not fetch sidechain transactions: "),
        QStringLiteral("msg=\"[Craveld] "),
    };
    QStringList unexpected;
    for (const QString &line : program.logTail(1'000'000).split(QLatin1Char('\n'))) {
        if (!line.contains(QStringLiteral(" level=error "))) continue;
        if (std::none_of(onPurpose.begin(), onPurpose.end(), [&](const QString &p) { return line.contains(p); }))
            unexpected << line;
    }
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char('\n')).toStdString();
}

} // namespace
