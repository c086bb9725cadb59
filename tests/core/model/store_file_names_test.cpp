/*
 * Checks how each feed's article store file is named and how the configuration keeps those names
 * apart. ArticleStoreFileName joins the group and feed names, makes them file-name safe, adds
 * .config and shortens long results. UniqueFeedDesc and loading a configuration rename feeds whose
 * files would collide. The last test writes values at and beyond the XML value cap through
 * SaveArticles and SaveConfig and reads them back.
 */
#include "core/model/store_file_names.h"

#include <gtest/gtest.h>

#include <set>

#include "core/model/article_store.h"
#include "core/model/config_file.h"
#include "core/model/text_utils.h"
#include "core/model/utf8.h"
#include "core/model/xml_writer.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::TempDir;
using test::WriteTextFile;

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

TEST(ArticleStoreFileName, KeepsTheNamesEarlierVersionsWrote) {
    // Group and feed are joined with no separator, so "A/B" + "C" gives A_BC.config once the slash
    // is replaced.
    EXPECT_EQ(ArticleStoreFileName("Meine Feeds", "News"), "Meine FeedsNews.config");
    EXPECT_EQ(ArticleStoreFileName("A/B", "C"), "A_BC.config");
}

TEST(ArticleStoreFileName, NeverNamesTheConfigurationFile) {
    // Each pair, once joined, spells the configuration file's name in some letter case, and the
    // result must differ from it even when case is ignored.
    for (const auto& [group, feed] : {std::pair<std::string, std::string>{"Kestr", "ova"},
                                      {"", "Kestrova"},
                                      {"kestrova", ""}}) {
        const std::string name = ArticleStoreFileName(group, feed);
        EXPECT_NE(AsciiLower(name), "kestrova.config") << group << feed;
        EXPECT_TRUE(name.ends_with(".config")) << name;
        EXPECT_EQ(name, ArticleStoreFileName(group, feed));  // stable
    }
}

TEST(ArticleStoreFileName, ShortensOverLongNamesStablyAndDistinctly) {
    // 90 CJK characters: 270 bytes, more than a file name may have.
    const std::string cjk = Repeat("\xe6\x96\xb0", 90);
    const std::string first = ArticleStoreFileName("Gruppe", cjk);
    const std::string second = ArticleStoreFileName("Gruppe", cjk + "x");
    EXPECT_LE(first.size(), kMaxFileNameBytes);
    EXPECT_LE(second.size(), kMaxFileNameBytes);
    EXPECT_TRUE(IsValidUtf8(first)) << first;
    EXPECT_TRUE(first.starts_with("Gruppe\xe6\x96\xb0"));
    // Both inputs are cut to the limit, yet one extra character at the end still gives a different
    // name.
    EXPECT_NE(first, second);
    EXPECT_EQ(first, ArticleStoreFileName("Gruppe", cjk));

    // And the file can be written and read back.
    TempDir dir;
    CRSSFeed article;
    article.Title = "Kept";
    const std::string path = ArticleStorePath(dir.Path(), "Gruppe", cjk);
    ASSERT_TRUE(SaveArticles(path, ArticleFileMode::Update, {article}));
    ArticleList read;
    LoadArticles(path, ArticleFileMode::Update, read);
    ASSERT_EQ(read.size(), 1u);
}

TEST(UniqueFeedDesc, AddsTheFirstFreeNumber) {
    CConfig config;
    const std::int32_t group = config.AddGroup("G");
    config.AddFeed(group, "http://a/1", "News");
    config.AddFeed(group, "http://a/2", "news (2)");
    EXPECT_EQ(UniqueFeedDesc(config, group, "Other"), "Other");
    // Clashes are found ignoring case, so the existing "news (2)" also blocks "News (2)" and the
    // first free number is 3.
    EXPECT_EQ(UniqueFeedDesc(config, group, "News"), "News (3)");
    // Its own entry never counts against a feed.
    EXPECT_EQ(UniqueFeedDesc(config, group, "News", 0), "News");
    // A group and a feed whose names join to another feed's file.
    const std::int32_t other = config.AddGroup("GN");
    // "GN" + "ews" gives the same file as "G" + "News", so the name counts as taken although no
    // feed in this group uses it.
    EXPECT_EQ(UniqueFeedDesc(config, other, "ews"), "ews (2)");
}

class LoadedConfig : public ::testing::Test {
  protected:
    // Wraps the given group elements in a minimal configuration document, writes it to path and
    // loads it into config.
    void Load(const std::string& groups) {
        WriteTextFile(path, "<Kestrova><GroupList>" + groups + "</GroupList></Kestrova>");
        LoadConfig(config, path);
    }

    // Collects the store file name of every feed in every group. Because it is a set, feeds that
    // share a file show up as fewer entries than there are feeds.
    std::set<std::string> StoreFiles() const {
        std::set<std::string> files;
        for (std::int32_t g = 0; g < config.GroupCount(); ++g) {
            for (const Subscription& feed : config.Group(g).Feeds()) {
                files.insert(ArticleStoreFileName(config.Group(g).Name, feed.Desc));
            }
        }
        return files;
    }

    // Declared before path so that the temporary directory exists when path is initialised from
    // it.
    TempDir dir;
    std::string path = dir.File(kConfigFileName);
    CConfig config;
};

TEST_F(LoadedConfig, IdsThatAreNoNumbersOrRepeatGetFreshOnes) {
    Load(R"(<Group1><Name>G</Name>
        <FeedList Link="http://a/1" Desc="One" ID="x"/>
        <FeedList Link="http://a/2" Desc="Two" ID="x"/>
        <FeedList Link="http://a/3" Desc="Three" ID="7"/>
        <FeedList Link="http://a/4" Desc="Four" ID="7"/>
        <FeedList Link="http://a/5" Desc="Five" ID="0"/></Group1>)");
    const CRSSConfig& group = config.Group(0);
    ASSERT_EQ(group.FeedCount(), 5u);
    const std::vector<std::uint32_t> ids = group.Ids();
    // Five distinct IDs for five feeds: the two "x" values and the second 7 were replaced.
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), 5u);
    // A number that is first in its group keeps it.
    EXPECT_EQ(group.Feed(2).ID, 7u);
    EXPECT_EQ(group.Feed(4).ID, 0u);
}

TEST_F(LoadedConfig, FeedsThatWouldShareAStoreFileGetDistinctNames) {
    Load(R"(<Group1><Name>G</Name>
        <FeedList Link="http://a/1" Desc="News" ID="1"/>
        <FeedList Link="http://a/2" Desc="News" ID="2"/></Group1>
        <Group2><Name>GN</Name><FeedList Link="http://a/3" Desc="ews" ID="1"/></Group2>
        <Group3><Name>Kestr</Name><FeedList Link="http://a/4" Desc="ova" ID="1"/></Group3>)");
    EXPECT_EQ(config.Group(0).Feed(0).Desc, "News");
    EXPECT_EQ(config.Group(0).Feed(1).Desc, "News (2)");
    // "GNews (2)" is taken by the renamed feed of the first group.
    EXPECT_EQ(config.Group(1).Feed(0).Desc, "ews (3)");
    EXPECT_EQ(StoreFiles().size(), 4u);
    // None of the four files is the configuration file itself, although Kestr + ova joins to its
    // name.
    EXPECT_EQ(StoreFiles().count(kConfigFileName), 0u);
}

// Everything the program can write, it reads back: values at the writer's cap (escaped, so
// longer still in the file), and values beyond it, which are cut to the cap on the way out.
// libxml2 refuses values over 10,000,000 bytes unless told otherwise.
TEST(OwnFiles, ReadBackEverythingTheProgramWrites) {
    TempDir dir;
    // A '<' every 1000 bytes is written escaped, so the stored value is longer than the cap while
    // the value read back is exactly atCap.
    std::string atCap(kMaxXmlValueBytes, 'a');
    for (std::size_t i = 0; i < atCap.size(); i += 1000) {
        atCap[i] = '<';
    }
    // A three-byte character repeated until about 3000 bytes past the cap; the writer cuts it to
    // the cap at a character boundary.
    const std::string beyond = Repeat("\xe2\x82\xac", kMaxXmlValueBytes / 3 + 1000);

    CRSSFeed article;
    article.Title = "Huge";
    article.Description = atCap;
    article.Autor = beyond;
    const std::string store = dir.File("store.config");
    ASSERT_TRUE(SaveArticles(store, ArticleFileMode::Update, {article}));
    ArticleList read;
    LoadArticles(store, ArticleFileMode::Update, read);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Description, atCap);
    EXPECT_EQ(read[0].Autor, Utf8TruncateBytes(beyond, kMaxXmlValueBytes));

    CConfig config;
    const std::int32_t group = config.AddGroup(atCap);
    config.AddFeed(group, "http://a/1", beyond);
    const std::string configPath = dir.File(kConfigFileName);
    ASSERT_TRUE(SaveConfig(config, configPath));
    CConfig loaded;
    LoadConfig(loaded, configPath);
    ASSERT_EQ(loaded.GroupCount(), 1);
    EXPECT_EQ(loaded.Group(0).Name, config.Group(0).Name);
    ASSERT_EQ(loaded.Group(0).FeedCount(), 1u);
    EXPECT_EQ(loaded.Group(0).Feed(0).Desc, Utf8TruncateBytes(beyond, kMaxXmlValueBytes));
}

}  // namespace
}  // namespace kestrova
