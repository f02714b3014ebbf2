/*
 * Checks how typed parameter text becomes a JSON argument list, how an answer becomes text with
 * its secrets masked, and which methods call for confirmation.
 */
#include "core/debug/RpcMethodCall.h"
#include "core/rpcs/ridovuvi/RidovuviPayloads.h"

#include <gtest/gtest.h>

using namespace RpcMethodCall;

TEST(RpcMethodCallTest, ParametersBecomeTheCallsList) {
    struct Case {
        QString field;
        // nullopt means that no parameters were given, as for a blank field, while [] gives an
        // empty list.
        std::optional<Json> sent;
    } cases[] = {
        {"  ", std::nullopt},
        {"[1, true, \"word\"]", Json::parse(R"([1, true, "word"])")},
        {"[[1,2], {\"a\": [3]}, 0x1f, -7, 2.5, null, bare]",
         Json::parse(R"(["[1,2]", "{\"a\": [3]}", 31, -7, 2.5, null, "bare"])")},
        {"[\"a,b\", \"q\\\"]\"]", Json::parse(R"(["a,b", "q\\\"]"])")},
        {"42", Json::parse(R"(["42"])")},
        {"hello world", Json::parse(R"(["hello world"])")},
        {"[]", Json::array()},
        {"[nan, inf]", Json::parse(R"(["nan", "inf"])")},
    };
    // Without brackets the whole field is one string, so 42 arrives as "42" and not as a number.
    // Inside brackets 0x1f turns into 31, but a nested list such as [1,2] stays the string of its
    // own text.
    for (const Case &c : cases) EXPECT_EQ(parameters(c.field), c.sent) << c.field.toStdString();
}

TEST(RpcMethodCallTest, AnswersAreShownAsTextWithSecretsMaskable) {
    EXPECT_EQ(formatResult(std::nullopt), QStringLiteral("null"));
    EXPECT_EQ(formatResult(Json(12345678901234567LL)), QStringLiteral("12345678901234567"));
    EXPECT_EQ(formatResult(Json("text")), QStringLiteral("text"));
    // The keys keep the order they came in, b before a, and are not sorted.
    EXPECT_EQ(formatResult(Json::parse(R"({"b":1,"a":[]})")), QStringLiteral("{\n  \"b\": 1,\n  \"a\": []\n}"));
    EXPECT_EQ(maskSecrets(Json::parse(R"({"address":"x","inner":[{"mnemonic":"abandon"}],"private_key":"k"})")),
              Json::parse(R"({"address":"x","inner":[{"mnemonic":"••••••"}],"private_key":"••••••"})"));
}

TEST(RpcMethodCallTest, TheMethodListAndWhatNeedsConfirming) {
    EXPECT_EQ(::ridovuviRPCMethods().size(), 51);
    QStringList amm;
    for (const QString &m : ::ridovuviRPCMethods())
        if (m.toLower().contains(QStringLiteral("amm"))) amm.append(m);
    EXPECT_EQ(amm.size(), 5);
    int confirmed = 0;
    // needsConfirmation() gives a bool, which adds 0 or 1 per method.
    for (const QString &m : ::ridovuviRPCMethods()) confirmed += needsConfirmation(m);
    EXPECT_EQ(confirmed, 16);
    EXPECT_FALSE(needsConfirmation(QStringLiteral("list_peers")));
    EXPECT_TRUE(answersSecret(QStringLiteral("generate_mnemonic")));
    EXPECT_TRUE(takesSecretParameters(QStringLiteral("set_seed_from_mnemonic")));
}
