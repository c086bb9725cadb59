/*
 * Checks that FullTextQuery wraps each blank-separated word in double quotes, doubling any quote
 * inside it, drops words made only of * - ( ) :, and joins the rest with single blanks.
 */
#include "core/search/search_query.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(SearchQueryTest, WordsBecomeQuotedStringsAndOnlyAWordBeingTypedIsAPrefix) {
    struct Case {
        const char* Typed;
        const char* Query;
    };
    // Only a last word with no blank after it and three or more characters gets a star: ü takes
    // two bytes, yet übe gets one and üb does not.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"uber", "\"uber\"*"},
        {"uber ", "\"uber\""},
        {"ub", "\"ub\""},
        {"\xC3\xBC"
         "b",
         "\"\xC3\xBC"
         "b\""},
        {"\xC3\xBC"
         "be",
         "\"\xC3\xBC"
         "be\"*"},
        {"flug  über die", "\"flug\" \"über\" \"die\"*"},
        {"say \"hi\"", "\"say\" \"\"\"hi\"\"\"*"},
        {"a*b", "\"a*b\"*"},
        {"x y", "\"x\" \"y\""},
        {"* - ( ) :", ""},
        {"NOT rust OR", "\"NOT\" \"rust\" \"OR\""},
        {"col:umn", "\"col:umn\"*"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FullTextQuery(c.Typed), c.Query) << c.Typed;
    }
}

}  // namespace
}  // namespace kestrova
