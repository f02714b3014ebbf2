#include "core/utils/Errors.h"
#include "core/utils/JsonText.h"
#include "tests/support/HostileFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

std::string failure(std::string_view text, std::size_t maxBytes = 1 << 20) {
    try {
        JsonText::parse(text, maxBytes);
    } catch (const FormatError &e) {
        return e.what();
    }
    return "read";
}

TEST(JsonText, ReadsWhatTheLibraryReadsWithARepeatedMemberInItsFirstPlace) {
    const std::string text = R"({"a":1,"b":[true,null,"x",-2,18446744073709551615,1.5,{}],"c":{"d":"é"},"a":2})";
    const Json read = JsonText::parse(text, text.size());
    EXPECT_EQ(read.dump(), R"({"a":2,"b":[true,null,"x",-2,18446744073709551615,1.5,{}],"c":{"d":"é"}})");
    EXPECT_EQ(read, Json::parse(text));

    // Past a few members new keys are found through an index; the same rule holds.
    std::string wide = "{";
    for (int i = 0; i < 100; ++i) wide += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    wide += R"("k3":"again","k99":"last"})";
    const Json many = JsonText::parse(wide, wide.size());
    ASSERT_EQ(many.size(), 100u);
    EXPECT_EQ(std::next(many.begin(), 3).key(), "k3");
    EXPECT_EQ(many["k3"], "again");
    EXPECT_EQ(std::prev(many.end()).value(), "last");
}

TEST(JsonText, RefusesDeepOversizedAndMalformedTexts) {
    const std::string deepError = "JSON nested deeper than 200 levels";
    const std::pair<std::string, std::string> cases[] = {
        {std::string(deeplyNestedArrays(100'000)), deepError},
        {std::string(deepValueThenMember(60'000)), deepError},
        {std::string(deeplyNestedArrays(201)), deepError},
        {"{\"a\":" + std::string(200, '[') + std::string(200, ']') + "}", deepError},
        {"[1,2", "[json.exception.parse_error.101] parse error at line 1, column 5"},
        {"{\"a\":\"\xff\"}", "[json.exception.parse_error.101] parse error at line 1, column 7"},
        {"{} {}", "[json.exception.parse_error.101] parse error at line 1, column 4"},
        {"", "[json.exception.parse_error.101] parse error at line 1, column 1"},
    };
    for (const auto &[text, error] : cases) {
        EXPECT_EQ(failure(text).rfind(error, 0), 0u) << text.substr(0, 20) << ": " << failure(text);
        EXPECT_EQ(JsonText::tryParse(text, 1 << 20), std::nullopt);
    }
    EXPECT_EQ(JsonText::parse(std::string(deeplyNestedArrays(200)), 400).dump(), std::string(deeplyNestedArrays(200)));
    EXPECT_EQ(failure("[1, 2]", 5), "JSON text larger than 5 bytes");
    EXPECT_EQ(JsonText::parse("[1, 2]", 6), Json::array({1, 2}));
}

TEST(JsonText, IndentedTextIsTheLibrarysUpToTheCap) {
    const Json doc = Json::parse(R"({"a":[1,{"b":"x"}],"c":{},"d":[]})");
    const std::string indented = doc.dump(2);
    EXPECT_EQ(JsonText::dumpIndented(doc, indented.size()), indented);
    try {
        JsonText::dumpIndented(doc, indented.size() - 1);
        ADD_FAILURE() << "no failure";
    } catch (const FormatError &e) {
        EXPECT_EQ(std::string(e.what()),
                  "the JSON text would be larger than " + std::to_string(indented.size() - 1) + " bytes");
    }
}

} // namespace
