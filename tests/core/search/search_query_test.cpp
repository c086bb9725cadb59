#include "core/search/search_query.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(SearchQueryTest, WordsBecomeQuotedStringsAndOnlyAWordBeingTypedIsAPrefix) {
    struct Case {
        const char* Typed;
        const char* Query;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"uber", "\"uber\"*"},
        {"uber ", "\"uber\""},
        {"flug  über die", "\"flug\" \"über\" \"die\"*"},
        {"say \"hi\"", "\"say\" \"\"\"hi\"\"\"*"},
        {"a*b", "\"a*b\"*"},
        {"* - ( ) :", ""},
        {"NOT rust OR", "\"NOT\" \"rust\" \"OR\"*"},
        {"col:umn", "\"col:umn\"*"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FullTextQuery(c.Typed), c.Query) << c.Typed;
    }
}

}  // namespace
}  // namespace kestrova
