/*
 * Checks small text helpers for booleans, decimal numbers, trimming and file-name-safe names. The
 * parsers never fail; they fall back to a value.
 */
#include "core/model/text_utils.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(ParseBool, IsFalseOnlyForFalseInAnyCase) {
    // Only the exact word false, in any letter case, reads as false. Surrounding spaces, other
    // words and the empty string all read as true.
    for (const char* text : {"True", "true", "yes", "1", "0", "", " false", "falsey", "no"}) {
        EXPECT_TRUE(ParseBool(text)) << '"' << text << '"';
    }
    for (const char* text : {"false", "FALSE", "False", "fAlSe"}) {
        EXPECT_FALSE(ParseBool(text)) << text;
    }
}

TEST(BoolText, WritesTrueAndFalse) {
    EXPECT_STREQ(BoolText(true), "true");
    EXPECT_STREQ(BoolText(false), "false");
    EXPECT_TRUE(ParseBool(BoolText(true)));
    EXPECT_FALSE(ParseBool(BoolText(false)));
}

TEST(MakeFileNameSafe, ReplacesTheNineReservedCharactersOnly) {
    EXPECT_EQ(MakeFileNameSafe("News: A/B?"), "News_ A_B_");
    EXPECT_EQ(MakeFileNameSafe("a\\b*c\"d>e<f|g"), "a_b_c_d_e_f_g");
    EXPECT_EQ(MakeFileNameSafe("Nachrichten \xc3\xbc"
                               "ber Caf\xc3\xa9"),
              "Nachrichten \xc3\xbc"
              "ber Caf\xc3\xa9");
    EXPECT_EQ(MakeFileNameSafe(""), "");
}

TEST(ParseDecimal, ReadsLikeTheClassicConversion) {
    struct Case {
        const char* text;
        std::int64_t value;
    };
    // Leading whitespace and one sign are skipped, and digits are read up to the first non-digit.
    // No digits gives 0, a space after the sign ends the number, and overflow saturates at
    // INT64_MAX.
    const Case cases[] = {
        {"42", 42},
        {"  17", 17},
        {"\t-5", -5},
        {"+8", 8},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"3.9", 3},
        {"0300", 300},
        {"99999999999999999999", INT64_MAX},
        {"- 4", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDecimal(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ParseDecimal, NarrowsTo32Bits) {
    EXPECT_EQ(ParseInt32("99999999999"), INT32_MAX);
    EXPECT_EQ(ParseInt32("-99999999999"), INT32_MIN);
    EXPECT_EQ(ParseInt32("-5"), -5);
    EXPECT_EQ(ParseUInt32("4294967295"), 4294967295u);
    // -1 becomes 4294967295 rather than being clamped to 0.
    EXPECT_EQ(ParseUInt32("-1"), 4294967295u);
    EXPECT_EQ(ParseUInt32("12"), 12u);
}

TEST(Trim, RemovesOnlyTheGivenCharactersAtBothEnds) {
    EXPECT_EQ(Trim("  a b \t\n"), "a b");
    EXPECT_EQ(Trim(" \t a \t ", " "), "\t a \t");
    EXPECT_EQ(Trim("   "), "");
}

}  // namespace
}  // namespace kestrova
