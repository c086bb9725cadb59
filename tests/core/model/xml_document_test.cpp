#include "core/model/xml_document.h"

#include <gtest/gtest.h>

#include <chrono>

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
