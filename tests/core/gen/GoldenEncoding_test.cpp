// Byte-exact encodings of the wire messages: what the daemon reads is fixed by
// field numbers and types, so a renumbered or retyped field shows up here.
#include "bmm/v1/bmm.pb.h"
#include "core/gen/walletmanager/v1/WalletManagerProto.h"
#include "explorer/v1/explorer.pb.h"
#include "orchestrator/v1/binary_type.pb.h"
#include "orchestrator/v1/bitcoin_conf.pb.h"
#include "orchestrator/v1/bitcoin_network.pb.h"
#include "orchestrator/v1/enforcer_conf.pb.h"
#include "orchestrator/v1/orchestrator.pb.h"
#include "orchestrator/v1/sidechain_conf.pb.h"
#include "ridovuvi/v1/ridovuvi.pb.h"

#include <google/protobuf/empty.pb.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using google::protobuf::Message;

// Two lower-case digits per byte, high half first. The loop variable is unsigned because a signed
// char of 0x80 or more would shift to a negative index.
std::string hex(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Testing i + 1 < size() drops a lone last digit and copes with empty text, where size() - 1 would
// wrap to a huge number.
std::string unhex(const std::string &text) {
    std::string out;
    for (size_t i = 0; i + 1 < text.size(); i += 2) out += char(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

// The builder returns the base class, so rows of different message types fit in one array, and
// each call makes a fresh message that the caller owns.
struct Golden {
    const char *name;
    std::function<std::unique_ptr<Message>()> build;
    const char *hex;
};

// Each field in the hex starts with a key, number * 8 + wire type: 0 is a varint, 1 eight fixed
// bytes, 2 a length and that many bytes. A varint carries seven bits per byte, lowest first, with
// the top bit set on all bytes but the last.
const Golden kGolden[] = {
    {"SingleDeletion packs its deletions into one field",
     [] {
         // Key 12 is field 2 with a length, then come two bytes, 01 and 03, one per enum value.
         auto m = std::make_unique<orchestrator::v1::SingleDeletion>();
         m->add_deletions(orchestrator::v1::DELETION_TYPE_DATA);
         m->add_deletions(orchestrator::v1::DELETION_TYPE_SETTINGS);
         return m;
     },
     "12020103"},
    {"SingleDeletion with its binary",
     [] {
         auto m = std::make_unique<orchestrator::v1::SingleDeletion>();
         m->set_binary(orchestrator::v1::BINARY_TYPE_RIDOVUVI);
         m->add_deletions(orchestrator::v1::DELETION_TYPE_DATA);
         return m;
     },
     "0807120101"},
    {"WalletMetadata receive address types are packed under key 0x72",
     [] {
         // 0x72 is 114 = 14 * 8 + 2, so the list is field 14.
         auto m = std::make_unique<walletmanager::v1::WalletMetadata>();
         m->add_receive_address_types(walletmanager::v1::ADDRESS_TYPE_SEGWIT);
         m->add_receive_address_types(walletmanager::v1::ADDRESS_TYPE_TAPROOT);
         return m;
     },
     "72020102"},
    {"uint32 account keeps its top value",
     [] {
         // The largest uint32 needs five bytes: four ff bytes carry 28 bits and 0f the last four.
         // As a signed int32 it would be -1 and take ten bytes.
         auto m = std::make_unique<walletmanager::v1::GenerateWalletRequest>();
         m->set_account(4294967295u);
         return m;
     },
     "20ffffffff0f"},
    {"CreateElectrumWalletRequest writes only the fields it is given",
     [] {
         // Only the name is written: key 0a, length 01, then 77 for w. Empty strings and account 0
         // equal the defaults, so a reader cannot tell them from fields never set.
         auto m = std::make_unique<walletmanager::v1::CreateElectrumWalletRequest>();
         m->set_name("w");
         m->set_script_type("");
         m->set_hardware_device_type("");
         m->set_account(0);
         return m;
     },
     "0a0177"},
    {"StreamLogsRequest first subscription: tail only",
     [] {
         auto m = std::make_unique<orchestrator::v1::StreamLogsRequest>();
         m->set_name("bitcoind");
         m->set_tail(100);
         return m;
     },
     "0a08626974636f696e64106"
     "4"},
    {"StreamLogsRequest resuming",
     [] {
         // 300 is 2 * 128 + 44, so its varint is ac (44 with the top bit set) and then 02.
         auto m = std::make_unique<orchestrator::v1::StreamLogsRequest>();
         m->set_tail(100);
         m->set_run_id("r1");
         m->set_after_sequence(300);
         return m;
     },
     "10641a02723120ac02"},
    {"GetBitcoinConfigResponse Yssel fields sit at 13 to 17",
     [] {
         // Keys 5a, 6a and 8a01 are fields 11, 13 and 17. The last needs two bytes because 17 * 8
         // + 2 = 138 no longer fits in seven bits.
         auto m = std::make_unique<orchestrator::v1::GetBitcoinConfigResponse>();
         m->set_default_datadir("a");
         m->set_yssel_datadir("b");
         m->set_yssel_explorer_host("c");
         return m;
     },
     "5a01616a01628a010163"},
    {"GetEnforcerConfigResponse map entry",
     [] {
         // The entry is a small message of its own: key in field 1 (0a016b), value in field 2
         // (120176). A single entry keeps the bytes fixed, since protobuf promises no order
         // between several.
         auto m = std::make_unique<orchestrator::v1::GetEnforcerConfigResponse>();
         (*m->mutable_expected_node_rpc_settings())["k"] = "v";
         return m;
     },
     "32060a016b120176"},
    {"GetSidechainBalanceRequest names the Ridovuvi binary",
     [] {
         auto m = std::make_unique<orchestrator::v1::GetSidechainBalanceRequest>();
         m->set_sidechain(orchestrator::v1::BINARY_TYPE_RIDOVUVI);
         return m;
     },
     "0807"},
    {"ShutdownRequest only if last",
     [] {
         auto m = std::make_unique<orchestrator::v1::ShutdownRequest>();
         m->set_only_if_last(true);
         return m;
     },
     "0801"},
    {"Block valueKnown is field 20",
     [] {
         // -1 is sign-extended to 64 bits and takes ten bytes behind key 48, field 9. Key a001 is
         // 20 * 8 = 160, split into 32 with the top bit set and 1.
         auto m = std::make_unique<explorer::v1::Block>();
         m->set_height(4294967295u);
         m->set_fees_sats(-1);
         m->set_value_known(true);
         return m;
     },
     "08ffffffff0f48ffffffffffffffffff01a00101"},
    {"ListBlocksRequest as the explorer pages send it",
     [] {
         auto m = std::make_unique<explorer::v1::ListBlocksRequest>();
         m->set_chain("ridovuvi");
         m->set_before_height(41);
         m->set_limit(20);
         return m;
     },
     "0a087269646f76757669102918"
     "14"},
    {"bmm StartRequest skips number 2",
     [] {
         // 1000 is 7 * 128 + 104, giving e807 behind key 18, field 3. The false flag is a default
         // and leaves no bytes.
         auto m = std::make_unique<bmm::v1::StartRequest>();
         m->set_sidechain(orchestrator::v1::BINARY_TYPE_RIDOVUVI);
         m->set_max_bid_sats(1000);
         m->set_wallet_id("w");
         m->set_cap_to_block_worth(false);
         return m;
     },
     "080718e8072201"
     "77"},
    {"ridovuvi TransferVelmoraRequest keeps int64 above 2^53",
     [] {
         // 2^53 + 1 is the first whole number a double cannot hold; through one it would come back
         // as 9007199254740992. Its varint is 81, six bytes of 80 and then 10, as bit 53 is bit 4
         // of the eighth byte.
         auto m = std::make_unique<ridovuvi::v1::TransferVelmoraRequest>();
         m->set_asset_id("a");
         m->set_dest("d");
         m->set_amount(9007199254740993LL);
         m->set_fee_sats(1000);
         return m;
     },
     "0a01611201641881808080808080102"
     "0e807"},
    {"walletmanager GetBalanceResponse carries doubles",
     [] {
         // Key 09 is field 1 with eight fixed bytes. 1.5 is 3ff8000000000000 as a double and goes
         // out lowest byte first, hence f83f at the end.
         auto m = std::make_unique<walletmanager::v1::GetBalanceResponse>();
         m->set_confirmed_sats(1.5);
         return m;
     },
     "09000000000000f83f"},
};

// Runs once per row of kGolden, as suite Wire/GoldenEncoding. The plain TESTs further down share
// the name but not this fixture.
class GoldenEncoding : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenEncoding, EncodesExactlyAndDecodesBack) {
    const Golden &g = GetParam();
    auto message = g.build();
    std::string bytes;
    ASSERT_TRUE(message->SerializeToString(&bytes));
    EXPECT_EQ(hex(bytes), g.hex) << g.name;

    // New() gives an empty message of the same concrete type, though just the base class is known
    // here. It is filled from the golden hex and not from the bytes just written, so reading is
    // checked against the fixed text too.
    std::unique_ptr<Message> back(message->New());
    ASSERT_TRUE(back->ParseFromString(unhex(g.hex)));
    EXPECT_EQ(back->SerializeAsString(), bytes) << g.name;
}

INSTANTIATE_TEST_SUITE_P(Wire, GoldenEncoding, ::testing::ValuesIn(kGolden));

TEST(GoldenEncoding, EmptyRequestsAndResponsesEncodeToZeroBytes) {
    std::unique_ptr<Message> empties[] = {
        std::make_unique<orchestrator::v1::ShutdownResponse>(),
        std::make_unique<orchestrator::v1::ListBinariesRequest>(),
        std::make_unique<orchestrator::v1::WatchSyncStatusRequest>(),
        std::make_unique<orchestrator::v1::RestartL1Request>(),
        std::make_unique<orchestrator::v1::GetBitcoinConfigRequest>(),
        std::make_unique<orchestrator::v1::SyncNodeRpcFromBitcoinConfRequest>(),
        std::make_unique<orchestrator::v1::WriteSidechainConfigResponse>(),
        std::make_unique<walletmanager::v1::GetWalletStatusRequest>(),
        std::make_unique<walletmanager::v1::ListWalletsRequest>(),
        std::make_unique<walletmanager::v1::GetNodeModeRequest>(),
        std::make_unique<walletmanager::v1::ListWalletBackupsRequest>(),
        std::make_unique<walletmanager::v1::RescanWalletRequest>(),
        std::make_unique<google::protobuf::Empty>(),
        std::make_unique<bmm::v1::StartResponse>(),
        std::make_unique<ridovuvi::v1::GetBalanceRequest>(),
        std::make_unique<ridovuvi::v1::DutchAuctionsRequest>(),
    };
    for (auto &m : empties) {
        EXPECT_EQ(m->ByteSizeLong(), 0u) << m->GetTypeName();
        std::unique_ptr<Message> back(m->New());
        EXPECT_TRUE(back->ParseFromString(std::string())) << m->GetTypeName();
    }
    // A field set to its default stays off the wire.
    walletmanager::v1::RescanWalletRequest rescan;
    rescan.set_wallet_id("");
    EXPECT_EQ(rescan.ByteSizeLong(), 0u);
}

TEST(GoldenEncoding, UnpackedRepeatedEnumDecodesLikePacked) {
    orchestrator::v1::SingleDeletion unpacked;
    // Key 10 is field 2 as a plain varint, once per value. Protobuf readers accept both forms of a
    // repeated enum, and writing the message again yields the packed one.
    ASSERT_TRUE(unpacked.ParseFromString(unhex("10011003")));
    ASSERT_EQ(unpacked.deletions_size(), 2);
    EXPECT_EQ(unpacked.deletions(0), orchestrator::v1::DELETION_TYPE_DATA);
    EXPECT_EQ(unpacked.deletions(1), orchestrator::v1::DELETION_TYPE_SETTINGS);
    EXPECT_EQ(hex(unpacked.SerializeAsString()), "12020103");
}

TEST(GoldenEncoding, EnumNumbersAndGaps) {
    using namespace orchestrator::v1;
    struct Row {
        // A plain int, so that the gaps and -1 can be asked about without a cast to the enum.
        int number;
        bool valid;
        const char *name;
    };
    const Row binaryRows[] = {{0, true, "BINARY_TYPE_UNSPECIFIED"},
                              {7, true, "BINARY_TYPE_RIDOVUVI"},
                              {12, true, "BINARY_TYPE_CRAVELD"},
                              {13, true, "BINARY_TYPE_PELLIXD"},
                              {14, false, ""},
                              {15, true, "BINARY_TYPE_ULVEE"},
                              {16, false, ""},
                              {17, true, "BINARY_TYPE_SOLANA"},
                              {18, true, "BINARY_TYPE_JANTRO"},
                              {19, false, ""},
                              {-1, false, ""}};
    for (const Row &r : binaryRows) {
        EXPECT_EQ(BinaryType_IsValid(r.number), r.valid) << r.number;
        if (r.valid) {
            EXPECT_EQ(BinaryType_Name(BinaryType(r.number)), r.name);
        }
    }
    // The total of 17 catches a value added or removed at a number that no row looks at.
    EXPECT_EQ(BinaryType_descriptor()->value_count(), 17);
    EXPECT_EQ(BitcoinNetwork_descriptor()->value_count(), 7);
    // Number 6 is a gap, so a loop over the numbers below the count of 7 would miss
    // BITCOIN_NETWORK_YSSEL, which is 7.
    EXPECT_FALSE(BitcoinNetwork_IsValid(6));
    EXPECT_EQ(BitcoinNetwork_Name(BITCOIN_NETWORK_YSSEL), "BITCOIN_NETWORK_YSSEL");
    EXPECT_EQ(int(BITCOIN_NETWORK_YSSEL), 7);
    EXPECT_EQ(int(SIDECHAIN_TYPE_RIDOVUVI), 4);
    EXPECT_EQ(int(SIDECHAIN_TYPE_JANTRO), 9);
}

TEST(GoldenEncoding, ServicesHaveTheirMethodCounts) {
    const struct {
        const char *fullName;
        int methods;
    } rows[] = {
        {"orchestrator.v1.OrchestratorService", 18},
        {"orchestrator.v1.BitcoinConfService", 6},
        {"orchestrator.v1.EnforcerConfService", 4},
        {"orchestrator.v1.SidechainConfService", 4},
        {"walletmanager.v1.WalletManagerService", 12},
        {"explorer.v1.ExplorerService", 9},
        {"bmm.v1.BMMService", 6},
        {"ridovuvi.v1.RidovuviService", 22},
    };
    // Touch one message of each file so the linker keeps its descriptors.
    const google::protobuf::Message *files[] = {
        &orchestrator::v1::ShutdownRequest::default_instance(),
        &orchestrator::v1::GetBitcoinConfigRequest::default_instance(),
        &orchestrator::v1::GetEnforcerConfigRequest::default_instance(),
        &orchestrator::v1::GetSidechainConfigRequest::default_instance(),
        &walletmanager::v1::GetBalanceRequest::default_instance(),
        &explorer::v1::Block::default_instance(),
        &bmm::v1::Round::default_instance(),
        &ridovuvi::v1::GetBalanceRequest::default_instance(),
    };
    // Ties the two lists together, one message per service row, so a service added without its
    // file is noticed here.
    ASSERT_EQ(std::size(files), std::size(rows));
    auto *pool = google::protobuf::DescriptorPool::generated_pool();
    for (const auto &r : rows) {
        const auto *service = pool->FindServiceByName(r.fullName);
        ASSERT_NE(service, nullptr) << r.fullName;
        EXPECT_EQ(service->method_count(), r.methods) << r.fullName;
    }
    // message_type_count() covers the top-level messages of the file; nested ones, map entries
    // among them, are not included.
    EXPECT_EQ(explorer::v1::Block::descriptor()->file()->message_type_count(), 27);
    EXPECT_EQ(bmm::v1::Round::descriptor()->file()->message_type_count(), 14);
    EXPECT_EQ(ridovuvi::v1::GetBalanceRequest::descriptor()->file()->message_type_count(), 44);
}

} // namespace
