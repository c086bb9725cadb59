#include "core/opml/opml_export.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/model/text_caps.h"
#include "core/model/xml_document.h"
#include "core/opml/opml_restore.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::ReadTextFile;
using test::TempDir;
using test::WriteTextFile;

struct GroupRows {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Feeds;  // name, address
    bool operator==(const GroupRows&) const = default;
};

std::vector<GroupRows> ShownGroups(const CConfig& config) {
    std::vector<GroupRows> groups;
    for (std::int32_t g = 0; g < config.GroupCount(); ++g) {
        if (config.Group(g).Deleted) {
            continue;
        }
        GroupRows rows{config.Group(g).Name, {}};
        for (const Subscription& feed : config.Group(g).Feeds()) {
            rows.Feeds.emplace_back(feed.Desc, feed.Link);
        }
        groups.push_back(rows);
    }
    return groups;
}

// Groups of every kind an export meets: the default group, names and addresses with
// characters XML escapes and non-ASCII letters, an empty group and a deleted one.
class OpmlExportTest : public testing::Test {
  protected:
    void SetUp() override {
        const std::int32_t mine = config.AddGroup("Meine Feeds");
        ASSERT_TRUE(config.AddFeed(mine, "http://example.test/eigen.xml", "Eigenes"));
        const std::int32_t deleted = config.AddGroup("Weg");
        ASSERT_TRUE(config.AddFeed(deleted, "http://example.test/weg.xml", "Alt"));
        config.Group(deleted).Deleted = 1;
        const std::int32_t tech = config.AddGroup("Technik & Wissen");
        ASSERT_TRUE(config.AddFeed(tech, "http://example.test/a?x=1&y=\"2\"", "Grüße & Co"));
        ASSERT_TRUE(config.AddFeed(tech, "https://example.test/b.rss", "B's Blog"));
        config.AddGroup("Leer");
    }

    CConfig config;
};

TEST_F(OpmlExportTest, EachShownGroupIsAFolderOfItsFeedsInUtf8) {
    EXPECT_EQ(OpmlDocumentOf(config),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<opml version=\"2.0\"><head><title>Kestrova</title><generator>Kestrova</generator>"
              "</head><body>"
              "<outline text=\"Meine Feeds\" title=\"Meine Feeds\">"
              "<outline type=\"rss\" text=\"Eigenes\" title=\"Eigenes\" "
              "xmlUrl=\"http://example.test/eigen.xml\"/></outline>"
              "<outline text=\"Technik &amp; Wissen\" title=\"Technik &amp; Wissen\">"
              "<outline type=\"rss\" text=\"Grüße &amp; Co\" title=\"Grüße &amp; Co\" "
              "xmlUrl=\"http://example.test/a?x=1&amp;y=&quot;2&quot;\"/>"
              "<outline type=\"rss\" text=\"B's Blog\" title=\"B's Blog\" "
              "xmlUrl=\"https://example.test/b.rss\"/></outline>"
              "<outline text=\"Leer\" title=\"Leer\"/>"
              "</body></opml>\n");
}

TEST_F(OpmlExportTest, ImportIntoAFreshStoreGivesTheSameGroupsAndFeeds) {
    TempDir directory;
    const std::string path = directory.File("abos.opml");
    ASSERT_TRUE(ExportOpml(config, path));

    // A fresh data directory holds only the default group.
    CConfig fresh;
    fresh.AddGroup("Meine Feeds");
    ASSERT_FALSE(ImportOpmlGroups(fresh, path).empty());
    EXPECT_EQ(ShownGroups(fresh), ShownGroups(config));
    EXPECT_EQ(fresh.FeedCount, 3);

    // The file comes back the same, so nothing was lost on the way.
    EXPECT_EQ(OpmlDocumentOf(fresh), ReadTextFile(path));
}

TEST(OpmlRoundTrip, TrickyNamesAndRepeatedAddressesComeBackAsTheyWere) {
    CConfig config;
    const std::int32_t mine = config.AddGroup("Meine Feeds");
    ASSERT_TRUE(config.AddFeed(mine, "http://example.test/a.xml", "<>\":/\\|?*"));
    ASSERT_TRUE(config.AddFeed(mine, "http://example.test/a.xml", "Same address"));
    const std::int32_t odd = config.AddGroup("a/b\\c: \"d\" <e>|f?*");
    ASSERT_TRUE(config.AddFeed(odd, "https://example.test/b?x=1&y=2", "Grüße, 日本語 ✓"));
    ASSERT_TRUE(config.AddFeed(odd, "https://example.test/c", std::string(kMaxNameBytes, 'l')));
    ASSERT_TRUE(config.AddFeed(odd, "https://example.test/c", "the same twice"));
    const std::int32_t other = config.AddGroup(std::string(kMaxNameBytes - 2, 'g') + "ü");
    ASSERT_TRUE(config.AddFeed(other, "http://example.test/d", "D"));

    TempDir directory;
    const std::string path = directory.File("abos.opml");
    ASSERT_TRUE(ExportOpml(config, path));
    CConfig fresh;
    fresh.AddGroup("Meine Feeds");
    ASSERT_EQ(ImportOpmlGroups(fresh, path).size(), 3u);
    EXPECT_EQ(ShownGroups(fresh), ShownGroups(config));

    // Once more into the same store: nothing is added twice.
    ASSERT_FALSE(ImportOpmlGroups(fresh, path).empty());
    EXPECT_EQ(ShownGroups(fresh), ShownGroups(config));
}

TEST_F(OpmlExportTest, ExportReplacesAnOldFileWholeAndFailsWithoutItsFolder) {
    TempDir directory;
    const std::string path = directory.File("abos.opml");
    WriteTextFile(path, std::string(100000, 'x'));
    ASSERT_TRUE(ExportOpml(config, path));
    EXPECT_EQ(ReadTextFile(path), OpmlDocumentOf(config));

    EXPECT_FALSE(ExportOpml(config, directory.File("missing/abos.opml")));
    EXPECT_FALSE(ExportOpml(config, ""));
}

// The element paths and attribute names of every outline, e.g. "body/outline/outline type".
std::set<std::string> OutlineShape(const XmlNode& node, const std::string& path) {
    std::set<std::string> shape;
    for (const XmlNode& child : node.ChildNodes()) {
        if (child.Type() != XmlNodeType::Element || child.Name() != "outline") {
            continue;
        }
        const std::string childPath = path + "/outline";
        shape.insert(childPath);
        for (const XmlAttribute& attribute : child.Attributes()) {
            shape.insert(childPath + " " + attribute.Name);
        }
        shape.merge(OutlineShape(child, childPath));
    }
    return shape;
}

std::set<std::string> OutlineShapeOf(const XmlDocument& document) {
    return OutlineShape(document.Node().SelectSingleNode("opml/body"), "body");
}

// Exports of two other readers, from the shared corpus: what they write (folders of feeds
// with text, title, type and xmlUrl) is what their own import reads, so our file must use
// no outline form or attribute that neither of them has.
TEST_F(OpmlExportTest, TheFileHasTheShapeOfOtherReadersExports) {
    const std::string corpus = test::CorpusDirectory();
    if (corpus.empty()) {
        GTEST_SKIP() << "the shared corpus of real-world documents is not available";
    }
    XmlDocument ours;
    ASSERT_TRUE(ours.LoadMemory(OpmlDocumentOf(config)));
    EXPECT_EQ(ours.Node().SelectSingleNode("opml").Attribute("version"), "2.0");
    EXPECT_EQ(ours.Node().SelectSingleNode("opml/head/title").Text(), "Kestrova");

    std::set<std::string> theirs;
    for (const char* name :
         {"opml-go/testdata/feedreader/feedly.opml", "opml-go/testdata/feedreader/newsblur.opml"}) {
        XmlDocument document;
        ASSERT_TRUE(document.LoadFile(corpus + name)) << name;
        theirs.merge(OutlineShapeOf(document));
    }
    const std::set<std::string> shape = OutlineShapeOf(ours);
    for (const std::string& part : shape) {
        EXPECT_TRUE(theirs.contains(part)) << part;
    }
    EXPECT_TRUE(shape.contains("body/outline/outline xmlUrl"));
}

}  // namespace
}  // namespace kestrova
