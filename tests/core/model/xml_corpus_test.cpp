// Every real-world document of the shared corpus is read by the XML layer: no crash, no hang,
// and a document is accepted exactly when it is well-formed XML.
#include <gtest/gtest.h>

#include <set>

#include "core/model/xml_document.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::CorpusDocument;

TEST(XmlCorpus, AcceptsExactlyTheWellFormedDocuments) {
    const std::string corpus = test::CorpusDirectory();
    if (corpus.empty()) {
        GTEST_SKIP() << "the shared corpus folder (../shared/corpus) is not there";
    }
    const std::vector<CorpusDocument> documents = test::ReadCorpusManifest();
    ASSERT_GT(documents.size(), 1000u);
    std::size_t accepted = 0;
    for (const CorpusDocument& document : documents) {
        XmlDocument xml;
        const bool loaded = xml.LoadFile(corpus + document.Path);
        EXPECT_EQ(loaded, document.WellFormed) << document.Path;
        if (loaded) {
            EXPECT_TRUE(xml.RootElement()) << document.Path;
            ++accepted;
        }
    }
    EXPECT_GT(accepted, 1300u);
}

std::string LoadedText(const std::string& relativePath, const std::string& nodePath) {
    XmlDocument xml;
    EXPECT_TRUE(xml.LoadFile(test::CorpusDirectory() + relativePath)) << relativePath;
    return xml.Node().SelectSingleNode(nodePath).Text();
}

TEST(XmlCorpus, ExternalEntitiesExpandToNothing) {
    if (test::CorpusDirectory().empty()) {
        GTEST_SKIP() << "the shared corpus folder (../shared/corpus) is not there";
    }
    EXPECT_EQ(LoadedText("laminas-feed/test/Reader/_files/Reader/xxe-atom10.xml", "feed/title"),
              "info:");
    EXPECT_EQ(LoadedText("w3c-feedvalidator/testcases/rss/should/system_entity.xml",
                         "rss/channel/item/description"),
              "<img src=\"http://www.example.com/spacer.gif?stealpasswords=\">");
    EXPECT_EQ(LoadedText("w3c-feedvalidator/testcases/rss/should/system_entity_http.xml",
                         "rss/channel/item/description"),
              "<img src=\"\">");
}

TEST(XmlCorpus, NetscapeRss091EntitiesAreResolvedWithoutTheDtd) {
    if (test::CorpusDirectory().empty()) {
        GTEST_SKIP() << "the shared corpus folder (../shared/corpus) is not there";
    }
    const std::string text =
        LoadedText("w3c-feedvalidator/testcases/rss/must/rss91n_entity.xml", "rss");
    EXPECT_NE(text.find("\xc3\xbc"), std::string::npos) << text;  // &uuml;
}

}  // namespace
}  // namespace kestrova
