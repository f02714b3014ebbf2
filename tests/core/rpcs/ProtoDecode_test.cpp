/*
 * Checks what protobuf messages keep and refuse when they are decoded, compared, built from
 * arguments or turned into JSON. Many tests write a message as wire bytes in hex, decode it, and
 * then read both its typed fields and the numbers that were set aside as unknown; serialising it
 * again shows whether anything was lost. In the hex a key is the field number times eight plus the
 * wire type, so 08 opens field 1 as a varint and 0a opens field 1 as length-delimited data. The
 * tests share no state and need no order among themselves.
 */
#include "core/rpcs/transport/ProtoArgs.h"
#include "core/rpcs/transport/ProtoDecode.h"
#include "core/rpcs/transport/ProtoEquality.h"
#include "core/rpcs/transport/ProtoJson.h"

#include "bmm/v1/bmm.pb.h"
#include "core/gen/walletmanager/v1/WalletManagerProto.h"
#include "explorer/v1/explorer.pb.h"
#include "orchestrator/v1/orchestrator.pb.h"

#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using namespace std::string_literals;

QByteArray bytes(const std::string &hex) { return QByteArray::fromHex(QByteArray::fromStdString(hex)); }
std::string hexOf(const google::protobuf::Message &m) {
    return QByteArray::fromStdString(m.SerializeAsString()).toHex().toStdString();
}

// (field number, varint) pairs among the unknown fields of a message.
std::vector<std::pair<int, int64_t>> unknownVarints(const google::protobuf::Message &m) {
    // Unknown fields of other wire types are skipped. The cast to int64_t turns a sign-extended
    // negative back into its value, so ten wire bytes that stand for -1 read as -1 and not as
    // 18446744073709551615.
    std::vector<std::pair<int, int64_t>> out;
    const auto &set = m.GetReflection()->GetUnknownFields(m);
    for (int i = 0; i < set.field_count(); ++i) {
        if (set.field(i).type() == google::protobuf::UnknownField::TYPE_VARINT)
            out.emplace_back(set.field(i).number(), int64_t(set.field(i).varint()));
    }
    return out;
}

using Varints = std::vector<std::pair<int, int64_t>>;

TEST(ProtoDecode, UnknownEnumNumberReadsAsZeroAndStaysAmongUnknownFields) {
    using namespace orchestrator::v1;
    // DownloadStatus.binary = 14, a retired number of BinaryType.
    auto row = ProtoDecode::decode<DownloadStatus>(bytes("080e1005"));
    // The bytes are 08 0e, field 1 with 14, and 10 05, field 2 with 5. The typed getter cannot
    // show 14, so callers see zero while the number itself moves to the unknown fields.
    EXPECT_EQ(row.binary(), BINARY_TYPE_UNSPECIFIED);
    EXPECT_EQ(row.mb_downloaded(), 5);
    EXPECT_EQ(unknownVarints(row), (Varints{{1, 14}}));
    // Nothing is lost when the message goes back on the wire.
    EXPECT_EQ(hexOf(row), "1005080e");

    // The same inside a list of rows.
    auto frame = ProtoDecode::decode<WatchDownloadStatusResponse>(bytes("0a02080e0a0208071001"));
    // Two rows of two bytes each, 08 0e and 08 07, followed by 10 01 for the heartbeat. The row
    // with the unknown number stays in the list, so positions do not shift.
    ASSERT_EQ(frame.downloads_size(), 2);
    EXPECT_EQ(frame.downloads(0).binary(), BINARY_TYPE_UNSPECIFIED);
    EXPECT_EQ(frame.downloads(1).binary(), BINARY_TYPE_RIDOVUVI);
    EXPECT_TRUE(frame.heartbeat());
}

TEST(ProtoDecode, StatesOutsideTheirRangeReadAsUnspecified) {
    using namespace walletmanager::v1;
    // Key 30 is field 6 as a varint, which is why each case expects its number back under 6.
    const struct {
        const char *hex;
        int64_t kept;
    } cases[] = {
        {"3004", 4},                    // the first number past WALLET_STATE_UNLOCKED
        {"307f", 127},                  //
        {"30ffffffffffffffffff01", -1}, // a negative int32, sign-extended on the wire
    };
    for (const auto &c : cases) {
        auto status = ProtoDecode::decode<GetWalletStatusResponse>(bytes(c.hex));
        EXPECT_EQ(status.state(), WALLET_STATE_UNSPECIFIED) << c.hex;
        EXPECT_EQ(unknownVarints(status), (Varints{{6, c.kept}})) << c.hex;
        // The state is the sole field in the message, so serialising must give exactly the input
        // bytes, including the ten-byte form of -1.
        EXPECT_EQ(hexOf(status), c.hex);
    }
    // Listed values are untouched.
    EXPECT_EQ(ProtoDecode::decode<GetWalletStatusResponse>(bytes("3001")).state(), WALLET_STATE_NO_WALLET);
}

TEST(ProtoDecode, UnknownNumbersAreDroppedFromRepeatedEnums) {
    // Packed [DATA, 9, SETTINGS] and the same unpacked.
    for (const char *hex : {"1203010903", "100110091003"}) {
        // The packed form is one field 2 of three bytes, 01 09 03; the unpacked form repeats key
        // 10 before each number. Both must end with the values 1 and 3 in the list and a single
        // unknown varint 9 under field 2.
        auto item = ProtoDecode::decode<orchestrator::v1::SingleDeletion>(bytes(hex));
        ASSERT_EQ(item.deletions_size(), 2) << hex;
        EXPECT_EQ(item.deletions(0), orchestrator::v1::DELETION_TYPE_DATA);
        EXPECT_EQ(item.deletions(1), orchestrator::v1::DELETION_TYPE_SETTINGS);
        EXPECT_EQ(unknownVarints(item), (Varints{{2, 9}})) << hex;
    }
    // Nested two levels down: ListWalletsResponse.wallets[0].receiveAddressTypes.
    auto list = ProtoDecode::decode<walletmanager::v1::ListWalletsResponse>(bytes("0a0572030105021201"
                                                                                  "61"));
    // 0a 05 opens a wallet of five bytes: 72 03 is field 14, packed, with 1, 5 and 2. Dropping 5
    // moves 2 to index 1. The remaining 12 01 61 is field 2 of the outer message, the text "a",
    // and shows that decoding goes on correctly after the nested message.
    ASSERT_EQ(list.wallets_size(), 1);
    ASSERT_EQ(list.wallets(0).receive_address_types_size(), 2);
    EXPECT_EQ(list.wallets(0).receive_address_types(1), walletmanager::v1::ADDRESS_TYPE_TAPROOT);
    EXPECT_EQ(unknownVarints(list.wallets(0)), (Varints{{14, 5}}));
    EXPECT_EQ(list.active_wallet_id(), "a");
}

TEST(ProtoDecode, GarbageIsRefusedWithAnError) {
    const char *cases[] = {
        "ff",             // truncated varint key
        "0f",             // wire type 7
        "0a05ab",         // length past the end
        "0a02c328",       // a string that is not UTF-8
        "00",             // field number 0
        "0affffffff0f00", // absurd length
    };
    for (const char *hex : cases) {
        orchestrator::v1::BinaryStatusMsg row;
        // The name is set beforehand so that the check after the throw can tell a cleared message
        // from one that was left as it was.
        row.set_name("kept?");
        EXPECT_THROW(ProtoDecode::into(row, bytes(hex)), ProtoDecodeError) << hex;
        EXPECT_EQ(row.name(), "") << "a failed decode leaves an empty message";
    }
}

TEST(ProtoDecode, EmptyBytesAndHeartbeatFrames) {
    // Zero bytes are a valid message with every field at its default, so this must not be taken
    // for a failed decode.
    auto empty = ProtoDecode::decode<orchestrator::v1::ShutdownResponse>(QByteArray());
    EXPECT_EQ(empty.ByteSizeLong(), 0u);

    auto beat = ProtoDecode::decode<orchestrator::v1::WatchSyncStatusResponse>(bytes("1001"));
    EXPECT_TRUE(beat.heartbeat());
    // Reading through a submessage that did not arrive gives its default instance, so the chain of
    // getters needs no presence check and ends in zero.
    EXPECT_EQ(beat.status().mainchain().blocks(), 0);
    EXPECT_EQ(beat.status().sidechains_size(), 0);

    auto wallets = ProtoDecode::decode<walletmanager::v1::WatchWalletDataResponse>(bytes("4801"));
    EXPECT_EQ(wallets.state(), walletmanager::v1::WALLET_STATE_UNSPECIFIED);
    EXPECT_EQ(wallets.wallets_size(), 0);
}

TEST(ProtoEquality, ComparesEveryFieldAndTheUnknownOnes) {
    using orchestrator::v1::BinaryStatusMsg;
    BinaryStatusMsg a;
    a.set_name("bitcoind");
    a.set_connected(true);
    a.set_uptime_seconds(10);
    BinaryStatusMsg b = a;
    b.set_uptime_seconds(11);
    EXPECT_FALSE(ProtoEquality::equal(a, b));

    // The providers' comparison: copies with uptime cleared.
    BinaryStatusMsg ca = a, cb = b;
    // Clearing is done on copies, since a and b are still needed with their own uptimes. Once 10
    // and 11 are gone, the two have the same name and connected flag and must be equal.
    ca.clear_uptime_seconds();
    cb.clear_uptime_seconds();
    EXPECT_TRUE(ProtoEquality::equal(ca, cb));
    EXPECT_EQ(b.uptime_seconds(), 11) << "the copy is deep";

    BinaryStatusMsg c = ca;
    c.set_pid(42); // a field nobody reads still counts
    EXPECT_FALSE(ProtoEquality::equal(ca, c));

    // Data under the undefined number 28 is kept and compared.
    const QByteArray row = QByteArray::fromStdString(ca.SerializeAsString());
    // Appending bytes to a serialised message adds a field to it. The key e0 01 is 0x60 + 128 =
    // 224, which is 28 times 8 with wire type 0, and the last byte is the value that differs
    // between x and y.
    auto x = ProtoDecode::decode<BinaryStatusMsg>(row + bytes("e00101"));
    auto y = ProtoDecode::decode<BinaryStatusMsg>(row + bytes("e00102"));
    auto z = ProtoDecode::decode<BinaryStatusMsg>(row + bytes("e00101"));
    EXPECT_FALSE(ProtoEquality::equal(x, y));
    EXPECT_TRUE(ProtoEquality::equal(x, z));
    EXPECT_FALSE(ProtoEquality::equal(x, ca));

    // An empty list equals an unset one; different types never compare equal.
    orchestrator::v1::ListBinariesResponse l1, l2;
    // Calling the mutable accessor touches the list without adding to it, which must not count as
    // a difference.
    l2.mutable_binaries()->Clear();
    EXPECT_TRUE(ProtoEquality::equal(l1, l2));
    // Both messages are empty, so nothing but their type can make them unequal.
    EXPECT_FALSE(
        ProtoEquality::equal(orchestrator::v1::StopBinaryResponse(), orchestrator::v1::DownloadBinaryResponse()));
}

TEST(ProtoEquality, WalletFramesDifferingOnlyInSeq) {
    walletmanager::v1::WatchWalletDataResponse first, second;
    first.set_active_wallet_id("w1");
    first.set_seq(1);
    second.set_active_wallet_id("w1");
    second.set_seq(2);
    auto a = first, b = second;
    // The sequence number is cleared on the copies a and b; the frames keep theirs, as the last
    // check on second confirms.
    a.clear_seq();
    b.clear_seq();
    EXPECT_TRUE(ProtoEquality::equal(a, b));
    EXPECT_EQ(second.seq(), 2);
}

TEST(ProtoPresence, MessageFieldsReportWhetherTheyArrived) {
    auto backup = ProtoDecode::decode<walletmanager::v1::WalletBackup>(bytes("0a0162"));
    EXPECT_FALSE(backup.has_created_at());
    EXPECT_EQ(backup.created_at().seconds(), 0);
    EXPECT_EQ(backup.created_at().nanos(), 0);
    // 12 00 is field 2 with length zero. It carries no seconds or nanos, yet its arrival alone
    // sets presence, so a reader must ask has_created_at() and not compare the seconds with zero.
    backup = ProtoDecode::decode<walletmanager::v1::WalletBackup>(bytes("0a01621200"));
    EXPECT_TRUE(backup.has_created_at()) << "an empty timestamp that arrived is present";

    EXPECT_FALSE(ProtoDecode::decode<walletmanager::v1::WalletMetadata>(QByteArray()).has_multisig());
    // 5a is 90, field 11 as length-delimited data, again with length zero.
    EXPECT_TRUE(ProtoDecode::decode<walletmanager::v1::WalletMetadata>(bytes("5a00")).has_multisig());
    EXPECT_TRUE(
        ProtoDecode::decode<walletmanager::v1::RestoreWalletBackupProgressResponse>(bytes("1200")).has_status());

    // 30 29 is field 6 with 0x29, which is 41, the tip height; the treasury is absent and reads as
    // zero.
    auto overview = ProtoDecode::decode<explorer::v1::GetOverviewResponse>(bytes("3029"));
    EXPECT_FALSE(overview.has_treasury());
    EXPECT_EQ(overview.treasury().balance_sats(), 0);
    EXPECT_EQ(overview.tip_height(), 41u);
    EXPECT_FALSE(explorer::v1::Block().has_bid());

    // A BMM frame that carries the undefined number 2 decodes with it set aside.
    auto watch = ProtoDecode::decode<bmm::v1::WatchResponse>(bytes("080110071864"));
    EXPECT_TRUE(watch.running());
    EXPECT_EQ(watch.max_bid_sats(), 100);
    EXPECT_FALSE(watch.has_current());
}

TEST(ProtoArgs, Uint32FieldsRefuseValuesOutsideTheirRange) {
    EXPECT_EQ(ProtoArgs::uint32(0, "account"), 0u);
    EXPECT_EQ(ProtoArgs::uint32(4294967295LL, "account"), 4294967295u);
    EXPECT_EQ(ProtoArgs::uint32(7u, "m"), 7u);
    EXPECT_THROW(ProtoArgs::uint32(-1, "account"), std::invalid_argument);
    // This is one past the limit. Plain narrowing to 32 bits would give 0, a valid account, so the
    // range has to be checked before the conversion.
    EXPECT_THROW(ProtoArgs::uint32(4294967296LL, "account"), std::invalid_argument);
    EXPECT_THROW(ProtoArgs::uint32(std::numeric_limits<qint64>::min(), "n"), std::invalid_argument);
    // Signed and unsigned 64-bit arguments are both checked; read as signed, this value would be
    // -1.
    EXPECT_THROW(ProtoArgs::uint32(std::numeric_limits<quint64>::max(), "n"), std::invalid_argument);
    // The throw itself is asserted above; this block reads the text, which names the argument, the
    // value and the range.
    try {
        ProtoArgs::uint32(-1, "account");
    } catch (const std::invalid_argument &e) {
        EXPECT_EQ(std::string(e.what()), "account: -1 is outside 0 to 4294967295");
    }
}

TEST(ProtoJson, ExplorerMessagesHaveTheirJsonForm) {
    explorer::v1::Block block;
    block.set_height(4294967295u);
    block.set_fees_sats(-5);
    block.set_value_known(true);
    block.set_prev_hash("ab");
    block.mutable_bid()->set_vout(1);
    const std::string json = ProtoJson::toJson(block);
    // 32-bit numbers are written bare and 64-bit ones as quoted strings, and fields left at their
    // default do not appear.
    EXPECT_EQ(json, R"({"height":4294967295,"prevHash":"ab","feesSats":"-5","bid":{"vout":1},"valueKnown":true})");

    explorer::v1::Block back;
    ProtoJson::fromJson(json, back);
    EXPECT_TRUE(ProtoEquality::equal(block, back));

    explorer::v1::GetOverviewResponse a, b;
    a.set_tip_height(3);
    a.add_recent()->set_kind(explorer::v1::KIND_DEPOSIT);
    // The copy gives equal text at first; changing the kind of one nested entry must then show in
    // the JSON.
    b = a;
    EXPECT_EQ(ProtoJson::toJson(a), ProtoJson::toJson(b));
    b.mutable_recent(0)->set_kind(explorer::v1::KIND_TRANSFER);
    EXPECT_NE(ProtoJson::toJson(a), ProtoJson::toJson(b));

    // 64-bit values keep every digit both ways.
    explorer::v1::GetAddressResponse address;
    // The value is 2^53 + 1, which a double would round to 9007199254740992.
    ProtoJson::fromJson(R"({"confirmedBalanceSats":"9007199254740993"})", address);
    EXPECT_EQ(address.confirmed_balance_sats(), 9007199254740993LL);

    // In turn: text cut short, an array where an object is needed, a negative number for an
    // unsigned field, and a member the message does not have.
    for (const char *bad : {"{", "[]", R"({"height":-1})", R"({"nope":1})"}) {
        EXPECT_THROW(ProtoJson::fromJson(bad, back), ProtoJsonError) << bad;
    }
}

} // namespace
