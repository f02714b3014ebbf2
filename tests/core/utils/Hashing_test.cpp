/*
 * Checks the digests and hex decoding, and two uses of hashing: the checksum at the end of a
 * deposit address and the lookup of an encryption key by name or by hash. Digests are lowercase
 * hex text taken over UTF-8 bytes, and the same BLAKE3 digest of "hello" serves as a record's hash
 * in the lookup.
 */
#include "core/utils/DepositAddress.h"
#include "core/utils/EncryptionKeyLookup.h"
#include "core/utils/Hashing.h"
#include "core/utils/Hex.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Hashing, AgreesWithB3sumAndSha256sum) {
    // Digests as printed by `printf '%s' TEXT | b3sum` and `| sha256sum`.
    const struct {
        QString text;
        const char *blake3;
        const char *sha256;
    } cases[] = {
        {"", "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"hello", "ea8f163db38682925e4491c5e58d4bb3506ef8c14eb78a86e908c5624a67200f",
         "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824"},
        {QString::fromUtf8("Ridovuvi — ünïcødé ✓ 名前"),
         "3b243ae680266e3fbe9e05d953a1306b05cc1573f5ba9bd2032e48bc6f315303",
         "2c204640091e8077809349b5de367d29269b9231e945d8deaaee576d578bca76"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(blake3Hex(c.text.toUtf8()), c.blake3);
        EXPECT_EQ(sha256Hex(c.text.toUtf8()), c.sha256);
    }
    // Past one 1024-byte chunk the tree mode starts; the reference code hashes it.
    EXPECT_EQ(blake3Hex(QByteArray(2049, 'a')).size(), 64);
}

TEST(Hex, DecodesPairsAndReportsWhereItStopped) {
    EXPECT_EQ(hexDecode("00ff10Ab"), QByteArray::fromHex("00ff10ab"));
    EXPECT_EQ(hexDecode(""), QByteArray());
    // The offset is the position of the first bad character, or the length of the text when that
    // is odd: "abc" gives 3. Spaces and a 0x prefix are not skipped. The texts with a bad
    // character all have even length, so these cases do not settle which check comes first.
    const struct {
        QString text;
        const char *message;
        qsizetype offset;
    } bad[] = {
        {"1g", "Invalid hexadecimal character.", 1},
        {"abc", "Invalid input length, must be even.", 3},
        {"zz", "Invalid hexadecimal character.", 0},
        {"00 1", "Invalid hexadecimal character.", 2},
        {QString::fromUtf8("0٣"), "Invalid hexadecimal character.", 1}, // Arabic-Indic three is not a hex digit
        {"0x", "Invalid hexadecimal character.", 1},
    };
    for (const auto &b : bad) {
        SCOPED_TRACE(b.text.toStdString());
        try {
            hexDecode(b.text);
            ADD_FAILURE() << "decoded";
        } catch (const HexFormatError &e) {
            EXPECT_STREQ(e.what(), b.message);
            EXPECT_EQ(e.offset(), b.offset);
        }
    }
}

TEST(DepositAddress, AppendsTheFirstSixDigitsOfTheBodysSha256) {
    // printf 's7_bc1qaddress_' | sha256sum → db8e49…
    EXPECT_EQ(formatDepositAddress("bc1qaddress", 7), "s7_bc1qaddress_db8e49");
}

TEST(EncryptionKeyLookup, NameByHashThenHashIgnoringCase) {
    const QString helloHash = "ea8f163db38682925e4491c5e58d4bb3506ef8c14eb78a86e908c5624a67200f";
    // A record pairs a hash with a key that may be absent.
    const QList<EncryptionKeyRecord> records{
        {"0000aaaa", QString("key-of-aaaa")},
        {helloHash, QString("key-of-hello")},
        {"bbbb", std::nullopt},
    };
    QStringList named;
    auto remember = [&](const QString &name) { named.append(name); };

    // The input is trimmed, hashed and matched against the records. A match by name also hands the
    // trimmed name to the callback.
    EXPECT_EQ(resolveEncryptionPubkey("  hello \n", records, remember), "key-of-hello");
    EXPECT_EQ(named, QStringList{"hello"});
    // This matches a record's hash directly, so there is no name to remember and the list stays as
    // it was.
    EXPECT_EQ(resolveEncryptionPubkey(" 0000AAAA", records, remember), "key-of-aaaa");
    EXPECT_EQ(resolveEncryptionPubkey(helloHash.toUpper(), records, remember), "key-of-hello");
    // The hash is found, but its record has no key, so the result is empty.
    EXPECT_EQ(resolveEncryptionPubkey("BBBB", records, remember), std::nullopt);
    // Case is ignored for hashes, not for names: "Hello" has a different digest from "hello".
    EXPECT_EQ(resolveEncryptionPubkey("Hello", records, remember), std::nullopt);
    EXPECT_EQ(resolveEncryptionPubkey("", records, remember), std::nullopt);
    EXPECT_EQ(named, QStringList{"hello"});
}

} // namespace
