#include "core/model/xml_document.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/test_support.h"

namespace kestrova {
namespace {

using test::TempDir;
using test::WriteTextFile;

TEST(XmlDocument, SelectsChildPathsInDocumentOrder) {
    XmlDocument document;
    ASSERT_TRUE(
        document.LoadMemory("<Kestrova><FeedList Title='a'/><Other/><FeedList Title='b'/>"
                            "<Nested><FeedList Title='deep'/></Nested></Kestrova>"));
    const std::vector<XmlNode> nodes = document.Node().SelectNodes("Kestrova/FeedList");
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].Attribute("Title"), "a");
    EXPECT_EQ(nodes[1].Attribute("Title"), "b");
    EXPECT_TRUE(document.Node().SelectNodes("Kestrova/Missing").empty());
    EXPECT_FALSE(document.Node().SelectSingleNode("Missing/FeedList"));
    EXPECT_EQ(document.Node().SelectSingleNode("Kestrova/Nested/FeedList").Attribute("Title"),
              "deep");
}

TEST(XmlDocument, ReportsNamesTypesAndAttributes) {
    XmlDocument document;
    ASSERT_TRUE(document.LoadMemory(
        "<?xml version='1.0'?><rss xmlns:dc='http://purl.org/dc/elements/1.1/'>"
        "<!-- note --><dc:creator x='1' dc:y='2'>Ann</dc:creator><![CDATA[<b>]]></rss>"));
    const XmlNode root = document.RootElement();
    EXPECT_EQ(root.Name(), "rss");
    EXPECT_EQ(root.TypeName(), "element");

    XmlNode child = root.FirstChild();
    EXPECT_EQ(child.Type(), XmlNodeType::Comment);
    EXPECT_EQ(child.Name(), "#comment");
    child = child.NextSibling();
    EXPECT_EQ(child.Name(), "dc:creator");
    EXPECT_EQ(child.Text(), "Ann");
    const std::vector<XmlAttribute> attributes = child.Attributes();
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0].Name, "x");
    EXPECT_EQ(attributes[1].Name, "dc:y");
    EXPECT_EQ(attributes[1].Value, "2");
    EXPECT_EQ(child.Attribute("absent"), std::nullopt);
    child = child.NextSibling();
    EXPECT_EQ(child.TypeName(), "cdatasection");
    EXPECT_EQ(child.Name(), "#cdata-section");
    EXPECT_EQ(child.Text(), "<b>");
    EXPECT_FALSE(child.NextSibling());
    EXPECT_EQ(root.ChildNodes().size(), 3u);
}

TEST(XmlDocument, ElementTextConcatenatesEverythingInside) {
    XmlDocument document;
    ASSERT_TRUE(document.LoadMemory("<a>one <b>two</b><![CDATA[ three]]> &amp; four</a>"));
    EXPECT_EQ(document.RootElement().Text(), "one two three & four");
}

TEST(XmlDocument, WhitespaceBetweenElementsIsNoNode) {
    XmlDocument document;
    ASSERT_TRUE(document.LoadMemory("<a>\n  <b> </b>\n\t<c>x</c>\r\n</a>"));
    const std::vector<XmlNode> children = document.RootElement().ChildNodes();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].Name(), "b");
    EXPECT_EQ(children[1].Name(), "c");
    // Text that is the only content of an element is content, not layout.
    EXPECT_EQ(children[0].Text(), " ");
}

TEST(XmlDocument, RejectsWhatIsNotWellFormed) {
    const char* cases[] = {
        "",
        "<a>",
        "<a></b>",
        "<a>&nbsp;</a>",  // an HTML entity without any DTD
        "<a x='1' x='2'/>",
        "\n<?xml version='1.0'?><a/>",
        "<a/><b/>",
        "<a>\x01</a>",
        "<?xml version='1.0' encoding='utf-8'?><a>\xff</a>",
    };
    for (const char* text : cases) {
        XmlDocument document;
        EXPECT_FALSE(document.LoadMemory(text)) << text;
        EXPECT_FALSE(document.RootElement()) << text;
    }
}

TEST(XmlDocument, LoadFileFailsForMissingFile) {
    TempDir dir;
    XmlDocument document;
    EXPECT_FALSE(document.LoadFile(dir.File("missing.xml")));
}

TEST(XmlDocument, DeclaredEncodingsArriveAsUtf8) {
    XmlDocument latin1;
    ASSERT_TRUE(latin1.LoadMemory("<?xml version='1.0' encoding='ISO-8859-1'?><t>M\xfcnchen</t>"));
    EXPECT_EQ(latin1.RootElement().Text(), "M\xc3\xbcnchen");

    XmlDocument cp1252;
    ASSERT_TRUE(cp1252.LoadMemory("<?xml version='1.0' encoding='windows-1252'?><t>\x80</t>"));
    EXPECT_EQ(cp1252.RootElement().Text(), "\xe2\x82\xac");
}

TEST(XmlDocument, ExpandsEntitiesDeclaredInTheDocument) {
    XmlDocument document;
    ASSERT_TRUE(
        document.LoadMemory("<!DOCTYPE rss [<!ENTITY id 'abc'>]><rss><guid>x-&id;</guid></rss>"));
    EXPECT_EQ(document.Node().SelectSingleNode("rss/guid").Text(), "x-abc");
}

TEST(XmlDocument, ResolvesHtmlEntitiesOfDocumentsNamingAnExternalDtd) {
    XmlDocument document;
    ASSERT_TRUE(document.LoadMemory(
        "<?xml version='1.0'?>\n"
        "<!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\"\n"
        " \"http://my.netscape.com/publish/formats/rss-0.91.dtd\">\n"
        "<rss version='0.91'><channel><title>Caf&eacute;&nbsp;&uuml;ber &amp; &lt;&#65;"
        "</title></channel></rss>"));
    EXPECT_EQ(document.Node().SelectSingleNode("rss/channel/title").Text(),
              "Caf\xc3\xa9\xc2\xa0\xc3\xbc"
              "ber & <A");
}

TEST(XmlDocument, NeverReadsExternalEntities) {
    TempDir dir;
    WriteTextFile(dir.File("secret.txt"), "TOP-SECRET");
    const std::string document_text =
        "<?xml version='1.0'?><!DOCTYPE feed [<!ENTITY xxe SYSTEM 'file://" +
        dir.File("secret.txt") + "'><!ENTITY % pe SYSTEM 'file://" + dir.File("secret.txt") +
        "'>]><feed><title>&xxe;</title></feed>";
    XmlDocument document;
    ASSERT_TRUE(document.LoadMemory(document_text));
    EXPECT_EQ(document.Node().SelectSingleNode("feed/title").Text().find("TOP-SECRET"),
              std::string::npos);
}

TEST(XmlDocument, EntityExpansionCannotBlowUpMemory) {
    std::string bomb = "<?xml version='1.0'?><!DOCTYPE lolz [<!ENTITY lol0 'lollollollollol'>";
    for (int i = 1; i <= 10; ++i) {
        bomb += "<!ENTITY lol" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j) {
            bomb += "&lol" + std::to_string(i - 1) + ";";
        }
        bomb += "'>";
    }
    bomb += "]><lolz>&lol10;</lolz>";
    const auto start = std::chrono::steady_clock::now();
    XmlDocument document;
    const bool loaded = document.LoadMemory(bomb);
    // 15 * 10^10 characters if expanded; refusing is the only sane outcome.
    EXPECT_FALSE(loaded);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

std::string WithAttributes(int count) {
    std::string tag = "<rss";
    for (int i = 0; i < count; ++i) {
        tag += " a" + std::to_string(i) + "='v'";
    }
    return tag + "/>";
}

TEST(XmlDocumentLimits, RefusesElementsWithTooManyAttributesBeforeParsing) {
    XmlDocument document;
    EXPECT_TRUE(document.LoadMemory(WithAttributes(1000)));
    EXPECT_EQ(document.LimitProblem(), "");
    EXPECT_FALSE(document.LoadMemory(WithAttributes(1001)));
    EXPECT_EQ(document.LimitProblem(), "an element has more than 1000 attributes");
    EXPECT_FALSE(document.RootElement());
}

TEST(XmlDocumentLimits, RefusesElementsThatEntitiesFillWithTooManyAttributes) {
    // The markup walk does not look into entity values; the parse itself catches them.
    XmlReadLimits limits;
    limits.Markup.MaxAttributesPerElement = 2;
    XmlDocument document;
    document.SetReadLimits(limits);
    EXPECT_FALSE(
        document.LoadMemory("<!DOCTYPE r [<!ENTITY e \"<a x='1' y='2' z='3'/>\">]><r>&e;</r>"));
    EXPECT_EQ(document.LimitProblem(), "an element has more than 2 attributes");
    EXPECT_TRUE(document.LoadMemory("<!DOCTYPE r [<!ENTITY e \"<a x='1' y='2'/>\">]><r>&e;</r>"));
}

TEST(XmlDocumentLimits, RefusesDeepNesting) {
    std::string nested;
    for (int i = 0; i < 300; ++i) {
        nested += "<e>";
    }
    XmlDocument document;
    EXPECT_FALSE(document.LoadMemory(nested));
    EXPECT_EQ(document.LimitProblem(), "elements are nested more than 256 deep");
}

TEST(XmlDocumentLimits, ParseStopsWhenItsTimeIsUp) {
    std::string feed = "<rss><channel>";
    while (feed.size() < 2u * 1024 * 1024) {
        feed += "<item><title>An article</title><description>Text</description></item>";
    }
    feed += "</channel></rss>";
    XmlReadLimits limits;
    limits.TimeBudget = std::chrono::milliseconds(1);
    XmlDocument document;
    document.SetReadLimits(limits);
    EXPECT_FALSE(document.LoadMemory(feed));
    EXPECT_EQ(document.LimitProblem(), "parsing took longer than 1 ms");
    limits.TimeBudget = std::chrono::milliseconds(0);
    document.SetReadLimits(limits);
    EXPECT_TRUE(document.LoadMemory(feed));
    EXPECT_EQ(document.LimitProblem(), "");
}

TEST(XmlDocumentLimits, ParseStopsWhenCancelledFromAnotherThread) {
    // Large enough that the parse is still under way when the other thread cancels it.
    std::string feed = "<rss><channel>";
    while (feed.size() < 32u * 1024 * 1024) {
        feed += "<item><title>An article</title><description>Text</description></item>";
    }
    feed += "</channel></rss>";
    std::atomic<bool> cancel{false};
    XmlReadLimits limits;
    limits.Cancel = &cancel;
    XmlDocument document;
    document.SetReadLimits(limits);
    bool loaded = true;
    std::thread parse([&] { loaded = document.LoadMemory(feed); });
    cancel = true;
    parse.join();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(document.LimitProblem(), "parsing was cancelled");
    cancel = false;  // the same limits parse in full while nobody cancels
    EXPECT_TRUE(document.LoadMemory(feed));
}

TEST(XmlDocumentLimits, TextOfAllNodesTogetherStaysWithinTheBudget) {
    // Each level's text holds the text of all levels inside it: without a budget the walk
    // over all levels would take their number times the document's text.
    std::string nested = "<r>";
    for (int i = 0; i < 50; ++i) {
        nested += "<i>" + std::string(1000, 'x');
    }
    for (int i = 0; i < 50; ++i) {
        nested += "</i>";
    }
    nested += "</r>";
    XmlReadLimits limits;
    limits.TextBudget = 100000;
    XmlDocument document;
    document.SetReadLimits(limits);
    ASSERT_TRUE(document.LoadMemory(nested));
    std::size_t total = 0;
    std::vector<XmlNode> level = document.Node().SelectNodes("r/i");
    std::size_t first = 0;
    while (!level.empty()) {
        const std::size_t size = level.front().Text().size();
        first = first == 0 ? size : first;
        total += size;
        level = level.front().SelectNodes("i");
    }
    EXPECT_EQ(first, 50000u);
    EXPECT_EQ(total, 100000u);
    // Spent: the rest of the document reads as empty.
    EXPECT_EQ(document.RootElement().Text(), "");
}

TEST(XmlDocumentLimits, TextIsCutOnACharacterBoundary) {
    XmlReadLimits limits;
    limits.TextBudget = 4;
    XmlDocument document;
    document.SetReadLimits(limits);
    ASSERT_TRUE(document.LoadMemory("<r><a>ab\xE2\x82\xAC</a><b>c</b></r>"));
    EXPECT_EQ(document.Node().SelectSingleNode("r/a").Text(), "ab");
    EXPECT_EQ(document.Node().SelectSingleNode("r/b").Text(), "c");
    EXPECT_EQ(document.Node().SelectSingleNode("r/a").Text(), "a");
    EXPECT_EQ(document.Node().SelectSingleNode("r/b").Text(), "");
}

TEST(XmlDocumentLimits, WithoutABudgetTextIsWhole) {
    XmlDocument document;
    ASSERT_TRUE(document.LoadMemory("<r><a>" + std::string(100000, 'y') + "</a></r>"));
    EXPECT_EQ(document.RootElement().Text().size(), 100000u);
    EXPECT_EQ(document.RootElement().Text().size(), 100000u);
}

TEST(ReadChildElements, StreamsOnlyTheDirectChildrenOfTheNamedRoot) {
    TempDir dir;
    WriteTextFile(dir.File("store.config"),
                  "<Kestrova><FeedList Title='a' Readed='true'/><Other Title='x'/>"
                  "<Nested><FeedList Title='deep'/></Nested><FeedList Title='b&amp;&#10;c'/>"
                  "</Kestrova>");
    std::vector<std::string> seen;
    ASSERT_TRUE(ReadChildElements(dir.File("store.config"), "Kestrova", "FeedList",
                                  [&](std::vector<XmlAttribute>& attributes) {
                                      for (const XmlAttribute& attribute : attributes) {
                                          seen.push_back(attribute.Name + "=" + attribute.Value);
                                      }
                                  }));
    EXPECT_EQ(seen, (std::vector<std::string>{"Title=a", "Readed=true", "Title=b&\nc"}));

    int calls = 0;
    EXPECT_TRUE(ReadChildElements(dir.File("store.config"), "Other", "FeedList",
                                  [&](std::vector<XmlAttribute>&) { ++calls; }));
    EXPECT_EQ(calls, 0);
}

TEST(ReadChildElements, FailsForMissingOrBrokenFiles) {
    TempDir dir;
    WriteTextFile(dir.File("broken.config"), "<Kestrova><FeedList Title='a'/>");
    const auto ignore = [](std::vector<XmlAttribute>&) {};
    EXPECT_FALSE(ReadChildElements(dir.File("broken.config"), "Kestrova", "FeedList", ignore));
    EXPECT_FALSE(ReadChildElements(dir.File("missing.config"), "Kestrova", "FeedList", ignore));
}

}  // namespace
}  // namespace kestrova
