/*
 * Checks how feed bytes from a server become an XML document. LoadFeedDocument repairs sloppy
 * shapes that the strict XmlDocument reader refuses: leading space, stray bytes, an undeclared
 * charset and HTML entities. It reports the repair it made in Repairs, and fills Reason when it
 * still cannot load. ReadFeedBytes is checked to pass refusals on with the parser's message and no
 * articles. Further cases show that CDATA, valid UTF-8 and the entity expansion limits are left as
 * they are, that an external entity yields no text, and how a charset is taken from a Content-Type
 * value.
 */
#include "core/fetch/feed_document.h"

#include <gtest/gtest.h>

#include <string>

#include "core/fetch/feed_reading.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

// Text of the first item's title, reached by a path from the document node; each repair case
// compares it to show that the repaired bytes decode to the expected characters.
std::string FirstTitle(const FeedDocument& feed) {
    return feed.Document.Node().SelectSingleNode("rss/channel/item/title").Text();
}

// One fixture file under the feeds data folder, the charset the server would name (empty for
// none), the exact Repairs value LoadFeedDocument must report, and the expected first title as
// UTF-8 bytes.
struct RepairCase {
    const char* Fixture;
    const char* HttpCharset;
    unsigned Repairs;
    const char* Title;
};

class FeedDocumentRepairs : public testing::TestWithParam<RepairCase> {};

TEST_P(FeedDocumentRepairs, ReadTheSloppyShapesOfRealServers) {
    const RepairCase& repair = GetParam();
    const std::string bytes =
        test::ReadTextFile(test::DataFile(std::string("feeds/") + repair.Fixture));
    // An empty read means the fixture was not found, and the strict check below would then mean
    // nothing.
    ASSERT_FALSE(bytes.empty());
    // Refused by the strict reader of the program's own files.
    XmlDocument strict;
    // This keeps each fixture honest: a file that loads strictly would show nothing about the
    // repair.
    EXPECT_FALSE(strict.LoadMemory(bytes)) << repair.Fixture;

    // The charset from the case goes in as the server's header, and the last argument is left
    // empty as in every repair case.
    const FeedDocument feed = LoadFeedDocument(bytes, repair.HttpCharset, "");
    ASSERT_TRUE(feed.Loaded) << feed.Reason;
    // A successful load leaves Reason empty, so a repair is reported only through Repairs and
    // never as a reason.
    EXPECT_EQ(feed.Reason, "");
    // EXPECT_EQ against a single flag: each fixture must need exactly that repair and no other.
    EXPECT_EQ(feed.Repairs, repair.Repairs);
    EXPECT_EQ(FirstTitle(feed), repair.Title);
}

// The two undeclared_latin1 cases reach the same title by two routes, the server's charset or the
// stray-byte fallback, and differ only in the repair flag.
INSTANTIATE_TEST_SUITE_P(
    FeedDocument, FeedDocumentRepairs,
    testing::Values(
        RepairCase{"white_space_before_declaration.xml", "", kRepairLeadingSpace, "Spaced"},
        RepairCase{"bom_and_newline_before_declaration.xml", "", kRepairLeadingSpace,
                   "After a BOM"},
        // Valid UTF-8 stays; only the bytes that belong to no character are Windows-1252.
        RepairCase{"utf8_with_stray_latin1_bytes.xml", "", kRepairStrayBytes,
                   "Caf\xc3\xa9 and stray \xc3\xa9 byte \xe2\x80\x9cquoted\xe2\x80\x9d"},
        RepairCase{"undeclared_latin1.xml", "ISO-8859-15", kRepairHttpCharset,
                   "Gr\xc3\xbc\xc3\x9f"
                   "e aus K\xc3\xb6ln"},
        // Without a charset from the server the stray bytes are read as Windows-1252.
        RepairCase{"undeclared_latin1.xml", "", kRepairStrayBytes,
                   "Gr\xc3\xbc\xc3\x9f"
                   "e aus K\xc3\xb6ln"},
        RepairCase{"html_entities_without_doctype.xml", "", kRepairHtmlEntities,
                   "Caf\xc3\xa9\xc2\xa0& more\xe2\x80\xa6"}));

// The html_entities fixture is reused: entity repair must not reach into CDATA, so the description
// keeps the literal &nbsp; text.
TEST(FeedDocument, KeepsCdataAndTheServersCharsetOfAUtf8DocumentAsTheyAre) {
    const FeedDocument feed = LoadFeedDocument(
        test::ReadTextFile(test::DataFile("feeds/html_entities_without_doctype.xml")), "", "");
    ASSERT_TRUE(feed.Loaded);
    EXPECT_EQ(feed.Document.Node().SelectSingleNode("rss/channel/item/description").Text(),
              "&nbsp; stays in CDATA");
    // Servers often name ISO-8859-1 for documents that are UTF-8: valid UTF-8 wins.
    const FeedDocument utf8 = LoadFeedDocument(
        "<rss><channel><item><title>Caf\xc3\xa9</title></item></channel></rss>", "ISO-8859-1", "");
    ASSERT_TRUE(utf8.Loaded);
    // kRepairNone shows the server's ISO-8859-1 was not applied; applying it would have turned
    // each byte of a multi-byte UTF-8 sequence into a character of its own.
    EXPECT_EQ(utf8.Repairs, kRepairNone);
    EXPECT_EQ(FirstTitle(utf8), "Caf\xc3\xa9");
}

// Bytes handed to ReadFeedBytes and the exact Reason it must give, which carries the parser's line
// number and message.
struct RefusalCase {
    std::string Bytes;
    std::string Reason;
};

class FeedDocumentRefusals : public testing::TestWithParam<RefusalCase> {};

// Nothing complete comes before their fault, so the feed reading has nothing to keep.
TEST_P(FeedDocumentRefusals, StayRefusedWithTheirReason) {
    // Empty charset and source arguments, so any refusal here comes from the bytes alone.
    const FeedReading reading = ReadFeedBytes(GetParam().Bytes, "", "", 0);
    EXPECT_FALSE(reading.Ok);
    EXPECT_EQ(reading.Reason, GetParam().Reason);
    // No articles: a refusal with nothing complete before it yields no partial list, unlike the
    // downloader's broken-feed test, where the items before the fault are kept.
    EXPECT_TRUE(reading.Feed.Articles.empty());
}

INSTANTIATE_TEST_SUITE_P(
    FeedDocument, FeedDocumentRefusals,
    testing::Values(
        RefusalCase{"<rss>\n<channel>\n<item></channel></rss>",
                    "not well-formed at line 3: Opening and ending tag mismatch: item line 3 "
                    "and channel"},
        // Not an HTML name: an undefined entity stays a fault.
        RefusalCase{"<rss><channel><title>&bogus;</title></channel></rss>",
                    "not well-formed at line 1: Entity 'bogus' not defined"},
        RefusalCase{"", "not well-formed at line 1: Document is empty"},
        RefusalCase{"<html><body>Not found<br></body></html>",
                    "not well-formed at line 1: Opening and ending tag mismatch: br line 1 and "
                    "body"},
        // The expansion limits stay on: a billion laughs is refused, not expanded.
        RefusalCase{R"(<?xml version="1.0"?><!DOCTYPE r [<!ENTITY a "aaaaaaaaaa">
<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;"><!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
<!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;"><!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">
<!ENTITY h "&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;"><!ENTITY i "&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;">
]><r>&i;&i;&i;&i;&i;&i;&i;&i;&i;&i;</r>)",
                    "not well-formed at line 1: Detected an entity reference loop"}));

// A SYSTEM entity naming a local file: the document still loads, but &x; expands to nothing, so
// the title is empty and holds no file content.
TEST(FeedDocument, NeverFetchesExternalEntities) {
    const FeedDocument feed = LoadFeedDocument(
        R"(<?xml version="1.0"?><!DOCTYPE rss [<!ENTITY x SYSTEM "file:///etc/passwd">]>
<rss><channel><title>&x;</title></channel></rss>)",
        "", "");
    ASSERT_TRUE(feed.Loaded) << feed.Reason;
    EXPECT_EQ(feed.Document.Node().SelectSingleNode("rss/channel/title").Text(), "");
}

// The charset parameter name is matched regardless of case, quotes around the value are removed,
// later parameters are ignored, and a type without a charset gives an empty string.
TEST(FeedDocument, ReadsTheCharsetOfAContentType) {
    EXPECT_EQ(CharsetOfContentType("text/xml; charset=ISO-8859-1"), "ISO-8859-1");
    EXPECT_EQ(CharsetOfContentType("application/rss+xml;Charset=\"windows-1252\"; x=y"),
              "windows-1252");
    EXPECT_EQ(CharsetOfContentType("application/xml"), "");
}

}  // namespace
}  // namespace kestrova
