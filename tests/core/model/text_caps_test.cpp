/*
 * Checks the byte caps on text. CapText cuts a string to a byte limit at a UTF-8 character
 * boundary, CleanName prepares group and feed names, and CapArticleFields applies a short cap to
 * most article fields and a long cap to the description.
 */
#include "core/model/text_caps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/subscription_model.h"
#include "core/model/utf8.h"

namespace kestrova {
namespace {

TEST(CapText, CutsAtTheLimitButNeverInsideACharacter) {
    struct Case {
        std::string Text;
        std::size_t Limit;
        std::string Expected;
    };
    const std::vector<Case> cases = {
        {"short", 10, "short"},
        {"exactly", 7, "exactly"},
        {"longer text", 6, "longer"},
        {"ab\xC3\xA9", 3, "ab"},          // é would be split
        {"ab\xC3\xA9", 4, "ab\xC3\xA9"},  // é fits
        {"a\xE2\x82\xAC"
         "b",
         3, "a"},                       // € would be split after two of its bytes
        {"a\xF0\x9F\x98\x80", 4, "a"},  // an emoji of four bytes
        {"\xC3\xA9", 0, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.Text;
        CapText(text, c.Limit);
        EXPECT_EQ(text, c.Expected) << c.Text << " at " << c.Limit;
        // Whatever the limit, the cut never leaves a partial character behind.
        EXPECT_TRUE(IsValidUtf8(text));
    }
}

TEST(CleanName, DropsControlCharactersAndCutsOnACharacterBoundary) {
    // CleanName removes control characters, including tab, line breaks, DEL and the two-byte C1
    // range, but keeps characters reserved in file names. It reads a lone byte that is not valid
    // UTF-8 as Latin-1. At kMaxNameBytes it drops a whole character rather than split it, so
    // kMaxNameBytes - 1 bytes plus a two-byte character loses that character.
    const struct {
        std::string Name;
        std::string Expected;
    } cases[] = {
        {"Tech\x01News", "TechNews"},
        {"Tab\tLine\nReturn\rEnd\x7F", "TabLineReturnEnd"},
        {"C1 \xC2\x85next \xC2\x9F", "C1 next "},
        {"kept: <>\":/\\|?* \xC2\xA0 Grüße 日本", "kept: <>\":/\\|?* \xC2\xA0 Grüße 日本"},
        {"Latin-1 \xE9t\xE9", "Latin-1 été"},
        {std::string(kMaxNameBytes + 10, 'n'), std::string(kMaxNameBytes, 'n')},
        {std::string(kMaxNameBytes - 1, 'n') + "ü", std::string(kMaxNameBytes - 1, 'n')},
        {"\x01\x02", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CleanName(c.Name), c.Expected) << c.Name.substr(0, 40);
        // Cleaning twice changes nothing, and the configuration file keeps it as it is.
        EXPECT_EQ(CleanName(CleanName(c.Name)), CleanName(c.Name));
        EXPECT_EQ(SanitizeXmlText(CleanName(c.Name)), CleanName(c.Name));
    }
}

TEST(CapArticleFields, KeepsTheDescriptionLongAndTheRestShort) {
    CRSSFeed article;
    article.Title = std::string(kMaxShortTextBytes + 5, 't');
    article.Autor = std::string(kMaxShortTextBytes * 2, 'a');
    article.Link = "http://example.org/" + std::string(kMaxShortTextBytes, 'l');
    article.Image = "http://example.org/i.png";
    article.Date = std::string(kMaxShortTextBytes + 1, '1');
    article.Description = std::string(kMaxLongTextBytes + 100, 'd');
    CapArticleFields(article);
    EXPECT_EQ(article.Title.size(), kMaxShortTextBytes);
    EXPECT_EQ(article.Autor.size(), kMaxShortTextBytes);
    EXPECT_EQ(article.Link.size(), kMaxShortTextBytes);
    // Image was already under the cap and stays as it was.
    EXPECT_EQ(article.Image, "http://example.org/i.png");
    EXPECT_EQ(article.Date.size(), kMaxShortTextBytes);
    // Only Description gets the long cap; the other fields are cut to kMaxShortTextBytes.
    EXPECT_EQ(article.Description.size(), kMaxLongTextBytes);
}

}  // namespace
}  // namespace kestrova
