#include "core/model/utf8.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(Utf8, RecognisesValidAndInvalidSequences) {
    EXPECT_TRUE(IsValidUtf8("plain"));
    EXPECT_TRUE(IsValidUtf8("\xc3\xbc \xe2\x82\xac \xf0\x9f\x93\xb0"));
    EXPECT_FALSE(IsValidUtf8("\xfc"));              // Latin-1 ü
    EXPECT_FALSE(IsValidUtf8("\xc0\xaf"));          // overlong
    EXPECT_FALSE(IsValidUtf8("\xed\xa0\x80"));      // surrogate
    EXPECT_FALSE(IsValidUtf8("\xe2\x82"));          // cut short
    EXPECT_FALSE(IsValidUtf8("\xf4\x90\x80\x80"));  // past U+10FFFF
}

TEST(Utf8, DecodesWindows1252) {
    EXPECT_EQ(Cp1252ToUtf8("M\xfcnchen \x80 \x93q\x94"),
              "M\xc3\xbcnchen \xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d");
    EXPECT_EQ(ToValidUtf8("caf\xc3\xa9"), "caf\xc3\xa9");
    EXPECT_EQ(ToValidUtf8("caf\xe9"), "caf\xc3\xa9");
}

TEST(Utf8, SanitizeKeepsOnlyCharactersXmlAllows) {
    EXPECT_EQ(SanitizeXmlText("a\tb\nc\rd"), "a\tb\nc\rd");
    EXPECT_EQ(SanitizeXmlText(std::string("x\0y\x01z\x1f", 6)), "xyz");
    EXPECT_EQ(SanitizeXmlText("\xef\xbf\xbe"), "");  // U+FFFE
    EXPECT_EQ(SanitizeXmlText("\xf0\x9f\x93\xb0"), "\xf0\x9f\x93\xb0");
}

TEST(Utf8, CutsOnCharacterBoundaries) {
    const std::string text =
        "\xc3\xa4\xc3\xb6\xc3\xbc"
        "abc";  // äöüabc
    EXPECT_EQ(Utf8Length(text), 6u);
    EXPECT_EQ(Utf8Prefix(text, 2), "\xc3\xa4\xc3\xb6");
    EXPECT_EQ(Utf8Prefix(text, 10), text);
    EXPECT_EQ(Utf8Prefix(text, 0), "");
    EXPECT_EQ(Utf8TruncateBytes(text, 3), "\xc3\xa4");
    EXPECT_EQ(Utf8TruncateBytes(text, 4), "\xc3\xa4\xc3\xb6");
    EXPECT_EQ(Utf8TruncateBytes(text, 100), text);
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

TEST(Utf8, RepairStrayBytesKeepsValidCharactersAndDecodesTheRest) {
    EXPECT_EQ(RepairStrayBytes("Caf\xc3\xa9 \xe9t\xe9 \x93q\x94"),
              "Caf\xc3\xa9 \xc3\xa9t\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d");
    EXPECT_EQ(RepairStrayBytes("plain"), "plain");
    // A lead byte without its continuation is a stray byte too.
    EXPECT_EQ(RepairStrayBytes("\xc3"), "\xc3\x83");
}

}  // namespace
}  // namespace kestrova
