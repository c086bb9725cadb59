#include "core/model/xml_limits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

std::string Attributes(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += " a" + std::to_string(i) + "=\"v\"";
    }
    return text;
}

std::string Nested(int depth, const std::string& inner = "") {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += "<e>";
    }
    text += inner;
    for (int i = 0; i < depth; ++i) {
        text += "</e>";
    }
    return text;
}

struct LimitCase {
    const char* Name;
    std::string Document;
    std::string Reason;  // empty: within the limits
};

TEST(MarkupBeyondLimits, CountsOnlyRealAttributesAndDepth) {
    const std::string tooMany = "an element has more than 1000 attributes";
    const std::string tooDeep = "elements are nested more than 256 deep";
    const std::vector<LimitCase> cases = {
        {"ordinary feed",
         "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>a = b</title>"
         "</item></channel></rss>",
         ""},
        {"attributes at the limit", "<rss" + Attributes(1000) + "/>", ""},
        {"attributes over the limit", "<rss" + Attributes(1001) + ">", tooMany},
        {"over the limit deeper down", "<rss><channel><item" + Attributes(1001) + "/>", tooMany},
        {"= and > inside quoted values", "<rss a=\"x=y>z\" b='=\"='" + Attributes(998) + "/>", ""},
        {"= in text", "<rss>" + std::string(5000, '=') + "</rss>", ""},
        {"tags in a comment", "<rss><!--<a" + Attributes(1001) + ">--></rss>", ""},
        {"tags in CDATA", "<rss><![CDATA[<a" + Attributes(1001) + ">]]></rss>", ""},
        {"tags in the document type",
         "<!DOCTYPE rss [<!ENTITY e \"<a" + Attributes(1001) + ">\"><!-- ] > -->]><rss/>", ""},
        {"processing instruction", "<?pi <a" + Attributes(1001) + "> ?><rss/>", ""},
        {"depth at the limit", Nested(256), ""},
        {"depth over the limit", Nested(257), tooDeep},
        {"empty element over the limit", Nested(256, "<e/>"), tooDeep},
        {"siblings do not add up", "<r>" + Nested(200) + Nested(200) + "</r>", ""},
        {"unclosed tag at the end", "<rss" + Attributes(3), ""},
        {"lone < at the end", "<rss>a <", ""},
    };
    for (const LimitCase& c : cases) {
        EXPECT_EQ(MarkupBeyondLimits(c.Document, XmlMarkupLimits{}).value_or(""), c.Reason)
            << c.Name;
    }
}

TEST(MarkupBeyondLimits, TakesItsLimitsFromTheCaller) {
    XmlMarkupLimits limits;
    limits.MaxAttributesPerElement = 2;
    limits.MaxElementDepth = 3;
    EXPECT_FALSE(MarkupBeyondLimits("<a x='1' y='2'><b><c/></b></a>", limits));
    EXPECT_TRUE(MarkupBeyondLimits("<a x='1' y='2' z='3'/>", limits));
    EXPECT_TRUE(MarkupBeyondLimits("<a><b><c><d/></c></b></a>", limits));
}

}  // namespace
}  // namespace kestrova
