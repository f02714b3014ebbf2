/*
 * Builds the help text on deposits and withdrawals as a title followed by paragraphs, handed to
 * the QuestionContainer base. Just one paragraph varies: connectedText() works the sidechain's
 * name into it. The name is read once, at construction, so a dialog already open keeps its wording
 * if the name changes.
 */
#include "ui/frame/dialogs/DepositWithdrawHelp.h"

#include "ui/config/SidechainDisplayName.h"
#include "ui/widgets/dialogs/QuestionText.h"
#include "ui/widgets/dialogs/QuestionTitle.h"

namespace {
// A free function, because its result is needed for the base class before this object's own
// constructor body runs.
QList<QWidget *> paragraphs(const std::optional<QString> &name) {
    return {
        new QuestionTitle(QStringLiteral("What are deposits and withdrawals?")),
        new QuestionText(DepositWithdrawHelp::connectedText(name)),
        new QuestionText(QStringLiteral("Deposits and withdrawals move bitcoin from one chain to the other. A deposit "
                                        "adds bitcoin to the sidechain, and a withdrawal removes bitcoin from the "
                                        "sidechain.")),
        new QuestionText(QStringLiteral("When we use the word deposit or withdraw in this application, we always refer "
                                        "to moving coins across chains.")),
        new QuestionText(QStringLiteral(
            "Only after you have deposited coins to the sidechain, can you start using it's special features! If "
            "you're a developer and know your way around a command line, there's a special rpc called "
            "createsidechaindeposit that lets you deposit from your parent chain wallet.")),
    };
}
} // namespace

// An empty name counts as none, which avoids a sentence ending in "called .". With "Foo" it ends
// "and a sidechain called Foo."
QString DepositWithdrawHelp::connectedText(const std::optional<QString> &sidechainName) {
    const QString start = QStringLiteral(
        "You are currently connected to two blockchains. Bitcoin Core with BIP 300+301, and a sidechain");
    // Without a known sidechain client the sentence ends without naming one.
    if (!sidechainName || sidechainName->isEmpty()) return start + QStringLiteral(".");
    return start + QStringLiteral(" called ") + *sidechainName + QStringLiteral(".");
}

// The current display name steps in for a missing argument but not for an empty string, which
// gives the sentence without a name.
DepositWithdrawHelp::DepositWithdrawHelp(std::optional<QString> sidechainName, QWidget *parent)
    : QuestionContainer(QStringLiteral("Deposit & Withdraw help"),
                        paragraphs(sidechainName ? sidechainName : SidechainDisplayName::current()), parent) {
    setObjectName(QStringLiteral("depositWithdrawHelp"));
}
