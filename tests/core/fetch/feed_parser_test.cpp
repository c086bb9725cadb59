/*
 * Checks ParseFeedDocument, ParseFeed and ParseNode against inline RSS 2.0, RSS 1.0/RDF, Atom and
 * Media RSS documents. Each document is loaded into an XmlDocument and parsed against the fixed
 * clock kNow. Parse loads and parses in one step, and Titles reduces the result to titles so whole
 * sequences can be compared. LocalDate and NowWithSeconds build expected Date strings through the
 * same FormatLocalTime the parser uses, so the expectations follow the machine's time zone and
 * never hard-code a local hour. The tests cover field mapping, which of two children wins, image
 * scope, title fallbacks, case and namespace matching, legacy encodings, cancellation, and image
 * state kept across ParseNode calls.
 */
#include "core/fetch/feed_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/time_format.h"

namespace kestrova {
namespace {

using testing::ElementsAre;

// 2005-06-15 14:30:05 UTC; the seconds are not zero so that the two stamp formats differ.
constexpr std::time_t kNow = 1118845805;

// Loads the text and parses it in one step; EXPECT_TRUE rather than ASSERT lets parsing still run
// on a failed load, and the failure message carries the whole input so the broken document is
// visible.
ArticleList Parse(std::string_view xml) {
    XmlDocument document;
    EXPECT_TRUE(document.LoadMemory(xml)) << xml;
    return ParseFeedDocument(document, kNow);
}

// Keeps article order, so ElementsAre can check both which articles survived and the order in
// which the parser emitted them.
std::vector<std::string> Titles(const ArticleList& articles) {
    std::vector<std::string> titles;
    for (const CRSSFeed& article : articles) {
        titles.push_back(article.Title);
    }
    return titles;
}

// The fetch time in the seconds format that undated articles receive as their Date.
std::string NowWithSeconds() {
    return FormatLocalTime(kNow, kSecondStampFormat);
}

// A UTC moment as the parser writes dates: local time with seconds.
std::string LocalDate(int year, int month, int day, int hour, int minute, int second) {
    // Fills a broken-down UTC time, converts it with timegm (which ignores the local zone), then
    // formats that instant in local time. Value-initialising tm leaves tm_isdst and the unused
    // fields zero. Example: (2005, 6, 15, 14, 30, 0) sets tm_year 105 and tm_mon 5.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return FormatLocalTime(timegm(&tm), kSecondStampFormat);
}

// One fully populated item. The title is trimmed, including the line break inside it. The escaped
// markup of the description is unescaped once and trimmed. An author written as "mail (name)"
// becomes "name <mail>", the link is trimmed, and the GMT pubDate becomes a local seconds stamp.
// No image is given, so Image stays empty.
TEST(FeedParser, TakesRssItemFieldsFromItsChildrenAndStampsThePullTime) {
    const ArticleList articles = Parse(R"(<rss version="2.0"><channel>
        <title>Channel</title><link>http://example.com/</link><description>About</description>
        <item><title>  First
          </title><description>
            Some &lt;b&gt;text&lt;/b&gt; </description><author> ann@example.com (Ann) </author>
          <link> http://example.com/1 </link><guid>g1</guid><category>c</category>
          <comments>http://example.com/c</comments><enclosure url="http://example.com/a.mp3"/>
          <pubDate>Wed, 15 Jun 2005 14:30:00 GMT</pubDate></item>
        </channel></rss>)");
    ASSERT_EQ(articles.size(), 1u);
    const CRSSFeed& article = articles[0];
    EXPECT_EQ(article.Title, "First");
    // The enclosure is offered as a link at the end of the text.
    EXPECT_EQ(article.Description,
              "Some <b>text</b><p class=\"enclosure\"><a href=\"http://example.com/a.mp3\">"
              "a.mp3</a></p>");
    EXPECT_EQ(article.Autor, "Ann <ann@example.com>");
    EXPECT_EQ(article.Link, "http://example.com/1");
    EXPECT_EQ(article.Date, LocalDate(2005, 6, 15, 14, 30, 0));
    EXPECT_EQ(article.Image, "");
    // PullTime uses the minute format, 16 characters, while Date uses the seconds format; kNow's
    // nonzero seconds keep the two from coinciding.
    EXPECT_EQ(article.PullTime, FormatLocalTime(kNow, kMinuteStampFormat));
    EXPECT_EQ(article.PullTime.size(), 16u);
    EXPECT_TRUE(article.Active);
    EXPECT_FALSE(article.Readed);
}

// A channel image applies only to items that follow it in document order. Within one image element
// the later url replaces the earlier. An image nested in an item applies to the items after that
// one, not to its carrier.
TEST(FeedParser, ImagePicturesOnlyTheArticlesAfterIt) {
    const ArticleList articles = Parse(R"(<rss version="2.0"><channel>
        <item><title>Before</title></item>
        <image><url>http://example.com/first.png</url><title>T</title>
               <url>http://example.com/logo.png</url></image>
        <item><title>After</title></item>
        <item><title>Carrier</title><image><url>http://example.com/inner.png</url></image></item>
        <item><title>Last</title></item>
        </channel></rss>)");
    ASSERT_THAT(Titles(articles), ElementsAre("Before", "After", "Carrier", "Last"));
    EXPECT_EQ(articles[0].Image, "");
    // The second url of the channel image, not the first, is expected here.
    EXPECT_EQ(articles[1].Image, "http://example.com/logo.png");
    // An article is finished before its own children are walked.
    EXPECT_EQ(articles[2].Image, "http://example.com/logo.png");
    EXPECT_EQ(articles[3].Image, "http://example.com/inner.png");
}

// Title fallbacks. With no usable title, the description with its markup stripped is used, and
// failing that the link. A title of only spaces, of tab, CR and LF character references, an empty
// element or a blank CDATA section counts as missing. The CDATA item has nothing else to show and
// is dropped. The long description is cut after a whole word and gains a fixed UTF-8 suffix.
TEST(FeedParser, ArticlesWithoutATitleAreTitledByTheStartOfTheirText) {
    const ArticleList articles = Parse(R"(<rss version="2.0"><channel>
        <item><description>No title</description><link>http://example.com/1</link></item>
        <item><title> &#9;&#13;&#10; </title><description>&lt;p&gt;Blank &lt;b&gt;title&lt;/b&gt;&lt;/p&gt;</description></item>
        <item><title/><link>http://example.com/3</link></item>
        <item><title><![CDATA[  ]]></title></item>
        <item><title>Kept</title></item>
        <item><title>Emptied later</title><title></title></item>
        <item><description>A rather long post without any title, as micro-blogs write them every day, and more words</description></item>
        </channel></rss>)");
    // Only an item with nothing at all to show is dropped.
    // A later empty title does not take away the earlier one.
    EXPECT_THAT(
        Titles(articles),
        ElementsAre("No title", "Blank title", "http://example.com/3", "Kept", "Emptied later",
                    "A rather long post without any title, as micro-blogs write them "
                    "every day, and\xE2\x80\xA6"));
}

// For single-valued fields a later child replaces an earlier one. In the first item dc:date after
// pubDate wins; in the second, pubDate after dc:date wins. The second title and the second link
// replace the first.
TEST(FeedParser, LaterChildWinsWhenTwoChildrenFeedTheSameField) {
    const ArticleList articles = Parse(R"(<rss version="2.0"
        xmlns:dc="http://purl.org/dc/elements/1.1/"><channel>
        <item><title>One</title><pubDate>Wed, 15 Jun 2005 14:30:00 GMT</pubDate>
          <dc:date>2005-06-16T10:00:00Z</dc:date><dc:creator>Creator</dc:creator>
          <author>Author</author></item>
        <item><title>Two</title><title>Second title</title><dc:date>2005-06-16T10:00:00Z</dc:date>
          <pubDate>Thu, 16 Jun 2005 08:00:00 GMT</pubDate><author>Author</author>
          <dc:creator>Creator</dc:creator><link>http://example.com/a</link>
          <link>http://example.com/b</link></item>
        </channel></rss>)");
    ASSERT_EQ(articles.size(), 2u);
    EXPECT_EQ(articles[0].Date, LocalDate(2005, 6, 16, 10, 0, 0));
    // Authors are not replaced but listed, in document order.
    EXPECT_EQ(articles[0].Autor, "Creator, Author");
    EXPECT_EQ(articles[1].Title, "Second title");
    EXPECT_EQ(articles[1].Date, LocalDate(2005, 6, 16, 8, 0, 0));
    EXPECT_EQ(articles[1].Autor, "Author, Creator");
    EXPECT_EQ(articles[1].Link, "http://example.com/b");
}

// An undated item gets the fetch time with seconds. A numeric zone offset is folded into UTC
// before local formatting, so 14:30 at -0500 is expected as 19:30 UTC.
TEST(FeedParser, UndatedArticlesGetTheFetchTimeWithSeconds) {
    const ArticleList articles = Parse(R"(<rss version="2.0"
        xmlns:dc="http://purl.org/dc/elements/1.1/"><channel>
        <item><title>Dated</title><pubDate>Wed, 15 Jun 2005 14:30:00 -0500</pubDate></item>
        <item><title>Undated</title></item>
        <item><title>Bare year</title><pubDate>2005</pubDate></item>
        <item><title>Emptied</title><pubDate>Wed, 15 Jun 2005 14:30:00 GMT</pubDate>
          <dc:date/></item>
        </channel></rss>)");
    ASSERT_EQ(articles.size(), 4u);
    EXPECT_EQ(articles[0].Date, LocalDate(2005, 6, 15, 19, 30, 0));
    // Guards the premise of the next check: the seconds stamp is 19 characters and ends in kNow's
    // 05 seconds, so a minute-format or zero-second value could not pass by accident.
    ASSERT_EQ(NowWithSeconds().size(), 19u);
    EXPECT_TRUE(NowWithSeconds().ends_with(":05")) << NowWithSeconds();
    EXPECT_EQ(articles[1].Date, NowWithSeconds());
    // A text that names no date is kept as the feed wrote it.
    EXPECT_EQ(articles[2].Date, "2005");
    // A later empty date element does not take away the earlier date.
    EXPECT_EQ(articles[3].Date, LocalDate(2005, 6, 15, 14, 30, 0));
}

// Atom entries. The title is trimmed. The rel="alternate" link is chosen over rel="self" and over
// a link without href. Content wins over summary, and the author's name and email are joined as
// "name <email>". The first entry has created and then updated, and created is expected as its
// Date.
TEST(FeedParser, TakesAtomEntryFieldsFromItsChildren) {
    const ArticleList articles = Parse(R"(<feed xmlns="http://www.w3.org/2005/Atom">
        <title>Feed</title><link href="http://example.com/"/>
        <author><name>Feed author</name></author>
        <entry>
          <title type="html"> Entry one </title>
          <link rel="alternate" type="text/html" href="http://example.com/alternate"/>
          <link rel="self" href="http://example.com/self"/>
          <link rel="related"/>
          <summary> Short </summary>
          <content>Long</content>
          <author>
            <name>Ann</name>
            <email>ann@example.com</email>
          </author>
          <created>2005-06-15T14:30:00Z</created>
          <updated>2005-06-16T00:00:00Z</updated>
        </entry>
        <entry><title>Updated only</title><updated>2005-06-16T00:00:00Z</updated></entry>
        <entry><title>Published only</title><published>2005-06-16T00:00:00Z</published>
          <issued>2005-06-16T00:00:00Z</issued><modified>2005-06-16T00:00:00Z</modified></entry>
        </feed>)");
    ASSERT_EQ(articles.size(), 3u);
    const CRSSFeed& entry = articles[0];
    EXPECT_EQ(entry.Title, "Entry one");
    EXPECT_EQ(entry.Link, "http://example.com/alternate");
    // The fuller content wins over the summary.
    EXPECT_EQ(entry.Description, "Long");
    EXPECT_EQ(entry.Autor, "Ann <ann@example.com>");
    EXPECT_EQ(entry.Date, LocalDate(2005, 6, 15, 14, 30, 0));
    EXPECT_EQ(entry.PullTime, FormatLocalTime(kNow, kMinuteStampFormat));
    EXPECT_TRUE(entry.Active);
    EXPECT_FALSE(entry.Readed);
    // An entry with updated alone still gets that date.
    EXPECT_EQ(articles[1].Date, LocalDate(2005, 6, 16, 0, 0, 0));
    // An entry with published, issued and modified all at the same instant gets that instant;
    // having no link element leaves Link empty.
    EXPECT_EQ(articles[2].Date, LocalDate(2005, 6, 16, 0, 0, 0));
    EXPECT_EQ(articles[2].Link, "");
}

// Element names match whatever their case. Namespaced names match by namespace URI, not by prefix:
// DC and x both bind Dublin Core, and the rss and atom prefixes bind RSS 1.0 and Atom. An Atom
// entry written in upper case inside an RSS channel is still collected as an article.
TEST(FeedParser, MatchesNamesInAnyCaseAndByNamespaceWhateverThePrefix) {
    const ArticleList articles = Parse(R"(<RSS xmlns:DC="http://purl.org/dc/elements/1.1/"
        xmlns:x="http://purl.org/dc/elements/1.1/" xmlns:rss="http://purl.org/rss/1.0/"
        xmlns:atom="http://www.w3.org/2005/Atom"><Channel>
        <IMAGE><URL>http://example.com/logo.png</URL></IMAGE>
        <Item><TITLE>Upper</TITLE><Description>D</Description><LINK>http://example.com/u</LINK>
          <PUBDATE>Wed, 15 Jun 2005 14:30:00 GMT</PUBDATE><DC:Creator>Dee</DC:Creator></Item>
        <ENTRY><Title>Atom upper</Title><Link href="http://example.com/a"/>
          <Link HREF="http://example.com/upper-attribute"/></ENTRY>
        <rss:item><title>Prefixed item</title></rss:item>
        <atom:entry><atom:title>Prefixed entry</atom:title></atom:entry>
        <item><title>Other prefix</title><x:creator>Ex</x:creator><creator>Bare</creator>
          <x:date>2005-06-15</x:date></item>
        <item><title>Unbound prefix</title><dc:creator>Undeclared</dc:creator></item>
        </Channel></RSS>)");
    ASSERT_THAT(Titles(articles), ElementsAre("Upper", "Atom upper", "Prefixed item",
                                              "Prefixed entry", "Other prefix", "Unbound prefix"));
    EXPECT_EQ(articles[0].Description, "D");
    EXPECT_EQ(articles[0].Link, "http://example.com/u");
    // A GMT pubDate written as PUBDATE is read like pubDate.
    EXPECT_EQ(articles[0].Date, LocalDate(2005, 6, 15, 14, 30, 0));
    EXPECT_EQ(articles[0].Autor, "Dee");
    EXPECT_EQ(articles[0].Image, "http://example.com/logo.png");
    // Attribute names keep their case.
    EXPECT_EQ(articles[1].Link, "http://example.com/a");
    // The Dublin Core namespace under another prefix is Dublin Core; a name without it is not.
    EXPECT_EQ(articles[4].Autor, "Ex");
    // A date with no time part gives midnight UTC of that day, shown in local time.
    EXPECT_EQ(articles[4].Date, LocalDate(2005, 6, 15, 0, 0, 0));
    // A prefix bound to nothing is read by its name as written.
    EXPECT_EQ(articles[5].Autor, "Undeclared");
}

// Prefixed Atom and prefixed RSS 1.0 are read like the unprefixed forms. An Atom author with a
// name and no email becomes just the name.
TEST(FeedParser, ReadsAtomAndRss10UnderAnyPrefix) {
    const ArticleList atom = Parse(R"(<a:feed xmlns:a="http://www.w3.org/2005/Atom">
        <a:title>Prefixed</a:title>
        <a:entry><a:title>Atom entry</a:title><a:link href="http://example.com/a"/>
          <a:summary>Sum</a:summary><a:author><a:name>Anna</a:name></a:author>
          <a:published>2005-06-15T14:30:00Z</a:published></a:entry></a:feed>)");
    ASSERT_EQ(atom.size(), 1u);
    EXPECT_EQ(atom[0].Title, "Atom entry");
    EXPECT_EQ(atom[0].Link, "http://example.com/a");
    EXPECT_EQ(atom[0].Description, "Sum");
    EXPECT_EQ(atom[0].Autor, "Anna");
    EXPECT_EQ(atom[0].Date, LocalDate(2005, 6, 15, 14, 30, 0));

    const ArticleList rdf =
        Parse(R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
        xmlns:r="http://purl.org/rss/1.0/"><r:channel><r:title>C</r:title></r:channel>
        <r:item><r:title>RDF item</r:title><r:link>http://example.com/r</r:link>
          <r:description>Text</r:description></r:item></rdf:RDF>)");
    ASSERT_EQ(rdf.size(), 1u);
    EXPECT_EQ(rdf[0].Title, "RDF item");
    EXPECT_EQ(rdf[0].Link, "http://example.com/r");
    EXPECT_EQ(rdf[0].Description, "Text");
}

// Atom author fallback: an entry's own authors come first, then the authors of its source element,
// then the feed's. Several authors are joined with a comma and a space, and a repeated author is
// dropped while the first position is kept.
TEST(FeedParser, AtomEntriesWithoutAnAuthorHaveTheirSourcesOrTheFeeds) {
    const ArticleList articles = Parse(R"(<feed xmlns="http://www.w3.org/2005/Atom">
        <entry><title>Feed's</title></entry>
        <entry><title>Own</title><author><name>Ben</name></author></entry>
        <entry><title>Source's</title>
          <source><author><name>Carl</name></author></source></entry>
        <entry><title>Two</title><author><name>Anna</name></author>
          <author><name>Ben</name><email>ben@example.org</email></author>
          <author><name>Anna</name></author></entry>
        <author><name>Dora</name></author><author><name>Emil</name></author>
        </feed>)");
    ASSERT_EQ(articles.size(), 4u);
    // The feed's authors stand after the entries here: they count all the same.
    EXPECT_EQ(articles[0].Autor, "Dora, Emil");
    EXPECT_EQ(articles[1].Autor, "Ben");
    EXPECT_EQ(articles[2].Autor, "Carl");
    // Every author once, in document order.
    EXPECT_EQ(articles[3].Autor, "Anna, Ben <ben@example.org>");
}

// One case of the loop below: a label, the XML put after the title, a pointer to the CRSSFeed
// member the XML should fill, and that member's expected value.
struct EmptyLaterCase {
    const char* What;
    const char* Children;
    std::string CRSSFeed::*Field;
    std::string Expected;
};

// Each case puts a filled element before an empty or blank one that feeds the same field, and
// expects the value of the first to remain. Both namespaces are declared in every document, so dc:
// and content: names resolve in all cases.
TEST(FeedParser, ALaterEmptyElementNeverWipesAnEarlierValue) {
    const std::vector<EmptyLaterCase> cases = {
        {"author", "<author>Ann</author><dc:creator/>", &CRSSFeed::Autor, "Ann"},
        {"creator", "<dc:creator>Ann</dc:creator><author>  </author>", &CRSSFeed::Autor, "Ann"},
        {"description", "<description>Text</description><description/>", &CRSSFeed::Description,
         "Text"},
        {"content", "<content:encoded>Full</content:encoded><content:encoded/>",
         &CRSSFeed::Description, "Full"},
        {"link", "<link>http://example.com/1</link><link> </link>", &CRSSFeed::Link,
         "http://example.com/1"},
        {"date", "<pubDate>2005-06-15T14:30:00Z</pubDate><pubDate/>", &CRSSFeed::Date,
         LocalDate(2005, 6, 15, 14, 30, 0)},
    };
    for (const EmptyLaterCase& test : cases) {
        const ArticleList articles =
            Parse(std::string(R"(<rss xmlns:dc="http://purl.org/dc/elements/1.1/"
                xmlns:content="http://purl.org/rss/1.0/modules/content/"><channel><item>
                <title>T</title>)") +
                  test.Children + "</item></channel></rss>");
        ASSERT_EQ(articles.size(), 1u) << test.What;
        // Reads the field through the member pointer; What names the failing case in the message.
        EXPECT_EQ(articles[0].*test.Field, test.Expected) << test.What;
    }
}

// Media RSS builds the text only for entries without their own. A thumbnail becomes an img, and
// media:description is escaped with newlines turned into br. In the first entry the media title
// equals the entry title and is not shown, while "Other name" is shown in bold. Image content
// becomes an img. Video content with a thumbnail becomes a video element with a poster. The flash
// content of the first entry adds nothing beyond its thumbnail.
TEST(FeedParser, MediaRssGivesTheTextOfEntriesThatHaveNoOther) {
    const ArticleList articles = Parse(R"(<feed xmlns="http://www.w3.org/2005/Atom"
        xmlns:media="http://search.yahoo.com/mrss/"
        xmlns:yt="http://www.youtube.com/xml/schemas/2015">
        <entry><title>Video</title><link rel="alternate" href="https://video.example/w?v=1"/>
          <media:group><media:title>Video</media:title>
            <media:content url="https://video.example/v/1" type="application/x-shockwave-flash"/>
            <media:thumbnail url="https://img.example/1.jpg" width="480" height="360"/>
            <media:description>First line &amp; more
Second line</media:description></media:group></entry>
        <entry><title>Picture</title>
          <media:content url="/p.jpg" medium="image"><media:title>Other name</media:title>
          </media:content></entry>
        <entry><title>Clip</title><media:content url="https://video.example/c.mp4" type="video/mp4"/>
          <media:thumbnail url="https://img.example/c.jpg"/></entry>
        <entry><title>Has text</title><summary>Summary</summary>
          <media:description>Not shown</media:description></entry>
        </feed>)");
    ASSERT_EQ(articles.size(), 4u);
    EXPECT_EQ(articles[0].Description,
              "<p><img src=\"https://img.example/1.jpg\" alt=\"\"></p>"
              "<p>First line &amp; more<br>Second line</p>");
    // Relative addresses resolve like all others (here against nothing: they stay).
    EXPECT_EQ(articles[1].Description,
              "<p><b>Other name</b></p><p><img src=\"/p.jpg\" alt=\"\"></p>");
    EXPECT_EQ(articles[2].Description,
              "<p><video controls preload=\"none\" src=\"https://video.example/c.mp4\" "
              "poster=\"https://img.example/c.jpg\"></video></p>");
    // A summary already present means the media description is ignored.
    EXPECT_EQ(articles[3].Description, "Summary");
}

// Dublin Core and XHTML. dc:title and dc:description fill in only where the plain elements are
// missing. An XHTML body replaces the plain description and keeps its markup. Among dcterms dates,
// issued is preferred to the modified before it, created is used, and modified is used when alone.
TEST(FeedParser, ReadsDublinCoreTermsTitlesAndXhtmlBodies) {
    const ArticleList articles = Parse(R"(<rss xmlns:dc="http://purl.org/dc/elements/1.1/"
        xmlns:dcterms="http://purl.org/dc/terms/"><channel>
        <item><dc:title>Only a DC title</dc:title><dc:description>DC text</dc:description>
          <dcterms:modified>2005-06-16T10:00:00Z</dcterms:modified>
          <dcterms:issued>2005-06-15T14:30:00Z</dcterms:issued></item>
        <item><title>Both</title><dc:title>Not this</dc:title>
          <description>Own text</description><dc:description>Not this</dc:description>
          <body xmlns="http://www.w3.org/1999/xhtml"><p>Full <b>body</b></p></body>
          <dcterms:created>2005-06-14T08:00:00Z</dcterms:created></item>
        <item><title>Modified only</title>
          <dcterms:modified>2005-06-16T10:00:00Z</dcterms:modified></item>
        </channel></rss>)");
    ASSERT_EQ(articles.size(), 3u);
    EXPECT_EQ(articles[0].Title, "Only a DC title");
    EXPECT_EQ(articles[0].Description, "DC text");
    EXPECT_EQ(articles[0].Date, LocalDate(2005, 6, 15, 14, 30, 0));
    EXPECT_EQ(articles[1].Title, "Both");
    EXPECT_EQ(articles[1].Description, "<p>Full <b>body</b></p>");
    EXPECT_EQ(articles[1].Date, LocalDate(2005, 6, 14, 8, 0, 0));
    EXPECT_EQ(articles[2].Date, LocalDate(2005, 6, 16, 10, 0, 0));
}

// Items and entries are found at any depth, including inside one another, in document order; an
// enclosing article comes before the one nested in it.
TEST(FeedParser, FindsArticlesAtAnyDepthInDocumentOrder) {
    const ArticleList articles = Parse(R"(<root><wrapper><a><b>
        <item><title>Deep</title><item><title>Inner</title></item></item>
        </b></a></wrapper>
        <item><title>Shallow</title></item>
        <entry><title>Entry</title><entry><title>Entry inside</title></entry></entry>
        </root>)");
    EXPECT_THAT(Titles(articles), ElementsAre("Deep", "Inner", "Shallow", "Entry", "Entry inside"));

    std::string deep;
    // Wraps one item in 200 levels of elements to check that deep nesting still yields it.
    for (int level = 0; level < 200; ++level) {
        deep += "<w>";
    }
    deep += "<item><title>Level 200</title></item>";
    for (int level = 0; level < 200; ++level) {
        deep += "</w>";
    }
    EXPECT_THAT(Titles(Parse(deep)), ElementsAre("Level 200"));
}

// RSS 1.0. Items are siblings of the channel under rdf:RDF, and the default namespace is RSS 1.0.
// The +02:00 offset is applied, giving 12:30 UTC. The image element is also a sibling placed
// before the items, so it pictures them.
TEST(FeedParser, CollectsRdfItemsBesideTheChannel) {
    const ArticleList articles = Parse(R"(<?xml version="1.0"?>
        <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"
                 xmlns="http://purl.org/rss/1.0/" xmlns:dc="http://purl.org/dc/elements/1.1/">
        <channel rdf:about="http://example.com/"><title>Channel</title>
          <link>http://example.com/</link><description>About</description>
          <image rdf:resource="http://example.com/logo.png"/>
          <items><rdf:Seq><rdf:li rdf:resource="http://example.com/1"/>
            <rdf:li rdf:resource="http://example.com/2"/></rdf:Seq></items>
        </channel>
        <image rdf:about="http://example.com/logo.png"><title>Channel</title>
          <url>http://example.com/logo.png</url><link>http://example.com/</link></image>
        <item rdf:about="http://example.com/1"><title>One</title><link>http://example.com/1</link>
          <dc:date>2005-06-15T14:30:00+02:00</dc:date><dc:creator>Ann</dc:creator></item>
        <item rdf:about="http://example.com/2"><title>Two</title><link>http://example.com/2</link>
        </item>
        </rdf:RDF>)");
    ASSERT_THAT(Titles(articles), ElementsAre("One", "Two"));
    EXPECT_EQ(articles[0].Date, LocalDate(2005, 6, 15, 12, 30, 0));
    EXPECT_EQ(articles[0].Autor, "Ann");
    EXPECT_EQ(articles[0].Link, "http://example.com/1");
    EXPECT_EQ(articles[1].Image, "http://example.com/logo.png");
}

// One legacy encoding case: the name written into the XML declaration, text bytes in that
// encoding, and the expected UTF-8 bytes.
struct EncodingCase {
    const char* Encoding;
    std::string Bytes;
    std::string Utf8;
};

class FeedParserEncodings : public testing::TestWithParam<EncodingCase> {};

// Puts the same bytes in the title and the author, so the conversion is shown to reach more than
// one field.
TEST_P(FeedParserEncodings, DeliverLegacyEncodedTextAsUtf8) {
    const EncodingCase& encoding = GetParam();
    const ArticleList articles =
        Parse(std::string("<?xml version=\"1.0\" encoding=\"") + encoding.Encoding +
              "\"?><rss version=\"2.0\"><channel><item><title>" + encoding.Bytes +
              "</title><author>" + encoding.Bytes + "</author></item></channel></rss>");
    ASSERT_EQ(articles.size(), 1u);
    EXPECT_EQ(articles[0].Title, encoding.Utf8);
    EXPECT_EQ(articles[0].Autor, encoding.Utf8);
}

INSTANTIATE_TEST_SUITE_P(
    FeedParser, FeedParserEncodings,
    testing::Values(EncodingCase{"ISO-8859-1", "Caf\xe9 \xa3 \xfc",
                                 "Caf\xc3\xa9 \xc2\xa3 \xc3\xbc"},
                    EncodingCase{"windows-1252", "\x93quoted\x94 \x80 \xe9",
                                 "\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x82\xac \xc3\xa9"}));

// A well-formed document with no item or entry, here an outline list, gives an empty list. So does
// a default-constructed XmlDocument that was never loaded.
TEST(FeedParser, GivesNothingForDocumentsWithoutArticles) {
    EXPECT_TRUE(Parse(R"(<opml version="1.0"><head><title>Feeds</title></head><body>
        <outline text="A" xmlUrl="http://example.com/feed"/></body></opml>)")
                    .empty());
    EXPECT_TRUE(ParseFeedDocument(XmlDocument(), kNow).empty());
}

// ParseFeed checks the cancel flag. Set beforehand, it returns no articles. Cleared, it yields
// both items from the same loaded document, so the cancelled walk left the document usable.
TEST(FeedParser, ACancelledWalkCollectsNothingMore) {
    XmlDocument document;
    ASSERT_TRUE(
        document.LoadMemory("<rss><channel><item><title>A</title></item><item><title>B</title></"
                            "item></channel></rss>"));
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(ParseFeed(document, kNow, &cancel).Articles.empty());
    cancel = false;
    EXPECT_THAT(Titles(ParseFeed(document, kNow, &cancel).Articles), ElementsAre("A", "B"));
}

// FeedParseState carries the current image between ParseNode calls. An image seen in one document
// pictures an item parsed later from another document with the same state. Parsed gathers the
// articles, and the image element adds none.
TEST(FeedParser, ParseNodeKeepsTheImageAcrossCallsOnTheSameState) {
    XmlDocument first;
    ASSERT_TRUE(first.LoadMemory("<image><url>http://example.com/logo.png</url></image>"));
    XmlDocument second;
    ASSERT_TRUE(second.LoadMemory("<item><title>Alone</title></item>"));
    FeedParseState state(kNow);
    ParseNode(first.RootElement(), state);
    ParseNode(second.RootElement(), state);
    ASSERT_EQ(state.Parsed.size(), 1u);
    EXPECT_EQ(state.Parsed[0].Image, "http://example.com/logo.png");
}

}  // namespace
}  // namespace kestrova

namespace kestrova {
namespace {

// Titles become plain text. In RSS the text left after XML unescaping is treated as HTML, so tags
// are stripped and entity references decoded. Atom type="html" behaves the same, and type="xhtml"
// takes the text of the div. Type="text" keeps the angle brackets as written, yet the doubly
// escaped ampersand still ends as a single "&".
TEST(FeedParser, TitlesShowAsTextWithoutMarkupOrReferences) {
    const ArticleList articles = Parse(R"(<root>
        <item><title>Caf&amp;eacute; &amp;#8211; &lt;b&gt;bold&lt;/b&gt;</title></item>
        <entry><title type="html">An &lt;em&gt;html&lt;/em&gt; title</title></entry>
        <entry><title type="text">History of the &lt;blink&gt; tag &amp;amp; more</title></entry>
        <entry><title type="xhtml"><div xmlns="http://www.w3.org/1999/xhtml">An <b>xhtml</b>
          title</div></title></entry>
        </root>)");
    EXPECT_THAT(Titles(articles),
                ElementsAre("Caf\xc3\xa9 \xe2\x80\x93 bold", "An html title",
                            "History of the <blink> tag & more", "An xhtml title"));
}

}  // namespace
}  // namespace kestrova
