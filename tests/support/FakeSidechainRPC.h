/*
 * Answers from public fields that a test sets: the balance, the block count and the chain info.
 * Calls that send or withdraw, list transactions, ask for an address or pass a raw request end in
 * fail(). The rest return fixed values, such as an empty UTXO list.
 */
#pragma once

#include "core/interfaces/SidechainRPC.h"

#include <stdexcept>

// A sidechain client with canned answers, for tests of what reads or writes
// a connection. Operations without a canned answer fail.
class FakeSidechainRPC : public SidechainRPC {
public:
    explicit FakeSidechainRPC(BinaryType type = orchestrator::v1::BINARY_TYPE_RIDOVUVI) : SidechainRPC(type) {}

    std::pair<double, double> balanceAnswer{0.0, 0.0};
    std::exception_ptr balanceError;
    qint64 blockCount = 0;
    std::optional<BlockchainInfo> blockchainInfoAnswer;

    QCoro::Task<std::pair<double, double>> balance() override {
        // A set balanceError wins over balanceAnswer and stays in place, so later calls throw too
        // until the test clears it.
        if (balanceError) std::rethrow_exception(balanceError);
        co_return balanceAnswer;
    }
    QCoro::Task<QStringList> binaryArgs() override { co_return QStringList(); }
    QCoro::Task<SidechainUTXOList> listUTXOs() override { co_return SidechainUTXOList(); }
    QCoro::Task<std::vector<CoreTransaction>> listTransactions() override {
        co_return fail<std::vector<CoreTransaction>>();
    }
    QCoro::Task<QString> getDepositAddress() override { co_return fail<QString>(); }
    QCoro::Task<QString> getSideAddress() override { co_return fail<QString>(); }
    QCoro::Task<qint64> getBlockCount() override { co_return blockCount; }
    QCoro::Task<std::optional<QString>> getBestSidechainBlockHash() override { co_return std::nullopt; }
    QCoro::Task<BlockchainInfo> getBlockchainInfo() override {
        // While the optional is empty this counts as having no canned answer, so a test sets it
        // before its code asks for chain info.
        if (blockchainInfoAnswer) co_return BlockchainInfo(*blockchainInfoAnswer);
        co_return fail<BlockchainInfo>();
    }
    QCoro::Task<std::optional<nlohmann::ordered_json>> callRAW(QString,
                                                               std::optional<nlohmann::ordered_json>) override {
        co_return fail<std::optional<nlohmann::ordered_json>>();
    }
    QCoro::Task<QString> sideSend(QString, double) override { co_return fail<QString>(); }
    QCoro::Task<double> sideEstimateFee() override { co_return 0.00001; }
    QCoro::Task<QString> withdraw(QString, qint64, qint64, qint64) override { co_return fail<QString>(); }

private:
    // Never returns: T only gives the co_return lines a value of the right type. Those lines also
    // make each caller a coroutine, so the exception comes out where the task is awaited.
    template <class T>
    static T fail() {
        throw std::logic_error("FakeSidechainRPC: no canned answer");
    }
};
