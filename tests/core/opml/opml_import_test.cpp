/*
 * Tests the OPML import into the feed store, from the file's head title or owner name down to each
 * outline's name and address. ImportOpml gives a yes or no, and ImportOpmlFile names the outcome:
 * imported, no feeds, unreadable or no name. Each test starts from a store holding one group with
 * one feed. A successful import appends one new group that holds the file's feeds in document
 * order, so most checks read the last group. Refused files must leave the store exactly as it was.
 * A second fixture runs the same import over real exports from a shared corpus, and skips when
 * that corpus is absent.
 */
#include "core/opml/opml_import.h"
#include "core/opml/opml_restore.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/model/text_caps.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::DataFile;

// Fixtures live in the opml folder of the test data. An empty name therefore yields that folder
// itself, which the refusal cases use as a path that names a directory rather than a file.
std::string OpmlFile(const std::string& name) {
    return DataFile("opml/" + name);
}

// One feed reduced to its name and address, so a whole group can be compared in a single
// EXPECT_EQ.
struct FeedRow {
    std::string Desc;
    std::string Link;
    // The defaulted comparison lets vectors of rows be compared element by element and in order.
    bool operator==(const FeedRow&) const = default;
};

// Lets gtest print a mismatching row readably instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const FeedRow& row) {
    return out << "{" << row.Desc << ", " << row.Link << "}";
}

// Copies the group's feeds in their stored order, so these checks also prove the order of the
// outlines in the file.
std::vector<FeedRow> RowsOf(const CRSSConfig& group) {
    std::vector<FeedRow> rows;
    for (const Subscription& feed : group.Feeds()) {
        rows.push_back({feed.Desc, feed.Link});
    }
    return rows;
}

// Import appends its group at the end. This must only be called while the config holds at least
// one group, which the fixture's SetUp guarantees.
const CRSSConfig& LastGroup(const CConfig& config) {
    return config.Group(config.GroupCount() - 1);
}

// A store as the program has it after its first start: the default group with one feed.
class OpmlImportTest : public testing::Test {
  protected:
    // The ASSERT inside SetUp stops the test before its body if the starting feed cannot be added.
    void SetUp() override {
        const std::int32_t group = config.AddGroup("Meine Feeds");
        ASSERT_TRUE(config.AddFeed(group, "http://example.test/existing.xml", "Vorhanden"));
    }

    // config.FeedCount counts the feeds of all groups, so expectations below are written as 1 plus
    // the number imported.
    CConfig config;
};

TEST_F(OpmlImportTest, TopLevelOutlinesBecomeTheFeedsOfANewLastGroupInFileOrder) {
    ASSERT_TRUE(ImportOpml(config, OpmlFile("three_feeds.opml")));

    // Two groups means the fixture's group plus exactly one new group for the file.
    ASSERT_EQ(config.GroupCount(), 2);
    const CRSSConfig& group = LastGroup(config);
    EXPECT_EQ(group.Name, "Technik");
    EXPECT_EQ(group.Deleted, 0);
    EXPECT_EQ(RowsOf(group), (std::vector<FeedRow>{
                                 {"Erster Feed", "http://example.test/first.xml"},
                                 {"Zweiter Feed", "http://example.test/second.rss"},
                                 {"Dritter Feed", "https://example.test/third?format=atom&lang=de"},
                             }));
    // FeedCount is the store-wide total: the one starting feed plus the three imported.
    EXPECT_EQ(config.FeedCount, 1 + 3);
}

TEST_F(OpmlImportTest, NewFeedsStartUncheckedAndUnreadWithDistinctIds) {
    ASSERT_TRUE(ImportOpml(config, OpmlFile("three_feeds.opml")));

    std::set<std::uint32_t> ids;
    for (const Subscription& feed : LastGroup(config).Feeds()) {
        EXPECT_EQ(feed.LastCheck, "");
        EXPECT_EQ(feed.Unread, 0u);
        // Feed IDs stay below 32768, the same bound that caps a group at 32768 feeds in the test
        // further down.
        EXPECT_LT(feed.ID, 32768u);
        ids.insert(feed.ID);
    }
    // Three distinct values in the set show that no two new feeds share an ID.
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(OpmlImportTest, FeedsInsideCategoryOutlinesJoinTheFilesGroup) {
    EXPECT_TRUE(ImportOpml(config, OpmlFile("feeds_in_category_outlines.opml")));

    ASSERT_EQ(config.GroupCount(), 2);
    EXPECT_EQ(LastGroup(config).Name, "Kategorien");
    EXPECT_EQ(RowsOf(LastGroup(config)), (std::vector<FeedRow>{
                                             {"Feed A", "http://example.test/a.xml"},
                                             {"Feed B", "http://example.test/b.xml"},
                                             {"Feed C", "http://example.test/c.xml"},
                                         }));
    EXPECT_EQ(config.FeedCount, 1 + 3);
}

// The shape feedly, NewsBlur and most readers export: feeds in folders, at any depth, with
// the same name in two folders.
TEST_F(OpmlImportTest, AFeedlyExportWithFoldersKeepsEveryFeedUnderItsOwnName) {
    // The expected names show how duplicates are handled. A name that clashes with earlier names
    // gets a counter, and that comparison ignores letter case. The first "News" keeps its name,
    // the second becomes "News (2)", and a lower-case "news" becomes "news (3)" because it clashes
    // with both. The file's own spelling is kept.
    EXPECT_EQ(ImportOpmlFile(config, OpmlFile("feedly_folders.opml")), OpmlImportResult::Imported);

    EXPECT_EQ(RowsOf(LastGroup(config)), (std::vector<FeedRow>{
                                             {"News", "https://tech.example.org/feed"},
                                             {"Code Blog", "https://code.example.org/rss"},
                                             {"News (2)", "https://city.example.org/news.xml"},
                                             {"news (3)", "https://sport.example.org/feed"},
                                             {"Top level", "https://top.example.org/feed"},
                                         }));
}

// The three outcomes other than Imported, each from a file that creates nothing. The group count
// is checked after the first of them.
TEST_F(OpmlImportTest, AFileThatYieldsNoFeedIsReportedAndCreatesNothing) {
    EXPECT_EQ(ImportOpmlFile(config, OpmlFile("folders_without_feeds.opml")),
              OpmlImportResult::NoFeeds);
    EXPECT_EQ(config.GroupCount(), 1);
    EXPECT_EQ(ImportOpmlFile(config, OpmlFile("not_well_formed.opml")),
              OpmlImportResult::Unreadable);
    EXPECT_EQ(ImportOpmlFile(config, OpmlFile("no_title_no_owner_name.opml")),
              OpmlImportResult::NoName);
}

TEST_F(OpmlImportTest, TheTitleAttributeNamesAFeedOnlyWhenThereIsNoTextAttribute) {
    // The first outline has an empty text, so its title is used. The second outline has both, and
    // its text wins.
    ASSERT_TRUE(ImportOpml(config, OpmlFile("empty_text_with_title.opml")));

    EXPECT_EQ(RowsOf(LastGroup(config)), (std::vector<FeedRow>{
                                             {"Only a title", "http://example.test/title-only.xml"},
                                             {"Text wins", "http://example.test/both.xml"},
                                         }));
    EXPECT_EQ(config.FeedCount, 1 + 2);
}

TEST_F(OpmlImportTest, OutlinesWithoutNameOrAddressAreSkipped) {
    ASSERT_TRUE(ImportOpml(config, OpmlFile("outlines_missing_name_or_url.opml")));

    // The group is still created from the outlines that remain, here only one.
    EXPECT_EQ(LastGroup(config).Name, "Unvollständig");
    EXPECT_EQ(RowsOf(LastGroup(config)),
              (std::vector<FeedRow>{{"Kept", "http://example.test/kept.xml"}}));
    EXPECT_EQ(config.FeedCount, 1 + 1);
}

TEST_F(OpmlImportTest, GroupAndFeedNamesAreKeptAsTheFileWritesThem) {
    ASSERT_TRUE(ImportOpml(config, OpmlFile("title_with_reserved_characters.opml")));

    // Only the store file's name needs them replaced, and makes that itself.
    EXPECT_EQ(LastGroup(config).Name, "a/b\\c*d?e\"f>g:h<i|j");
    EXPECT_EQ(RowsOf(LastGroup(config)),
              (std::vector<FeedRow>{{"News: today/tomorrow?", "http://example.test/news.xml"}}));
}

TEST_F(OpmlImportTest, OnlyWebAndFeedAddressesAreTaken) {
    const struct {
        const char* XmlUrl;
        const char* Taken;  // nullptr: the outline is skipped
    } cases[] = {
        {"http://example.test/a.xml", "http://example.test/a.xml"},
        {"HTTPS://example.test/b.xml", "HTTPS://example.test/b.xml"},
        {" https://example.test/c.xml ", "https://example.test/c.xml"},
        {"feed://example.test/d.xml", "http://example.test/d.xml"},
        {"feed:https://example.test/e.xml", "https://example.test/e.xml"},
        {"FEED:http://example.test/f.xml", "http://example.test/f.xml"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"data:text/xml,<rss/>", nullptr},
        {"/relative/feed.xml", nullptr},
        {"feed.xml", nullptr},
        {"http:///no-host", nullptr},
        {"http://", nullptr},
        {"ftp://example.test/g.xml", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.XmlUrl);
        const std::optional<std::string> taken = OpmlFeedAddress(c.XmlUrl);
        // has_value is compared first, so a wrongly refused or wrongly taken address fails without
        // reading an empty optional.
        EXPECT_EQ(taken.has_value(), c.Taken != nullptr);
        if (taken && c.Taken) {
            EXPECT_EQ(*taken, c.Taken);
        }
    }
    // Through a whole file: the refused outlines are not in the group.
    const test::TempDir directory;
    test::WriteTextFile(directory.File("mixed.opml"),
                        "<opml><head><title>Gemischt</title></head><body>"
                        "<outline text=\"Skript\" xmlUrl=\"javascript:alert(1)\"/>"
                        "<outline text=\"Datei\" xmlUrl=\"file:///etc/passwd\"/>"
                        "<outline text=\"Feed\" xmlUrl=\"feed://example.test/d.xml\"/>"
                        "</body></opml>");
    // A file with one acceptable outline among refused ones is still imported, with only that
    // feed.
    ASSERT_TRUE(ImportOpml(config, directory.File("mixed.opml")));
    EXPECT_EQ(RowsOf(LastGroup(config)),
              (std::vector<FeedRow>{{"Feed", "http://example.test/d.xml"}}));
}

TEST_F(OpmlImportTest, NamesLoseControlCharactersAndAreCutToTheLimit) {
    const test::TempDir directory;
    const std::string longName(3000, 'x');
    // The title and the first outline's text carry character references to control characters.
    // Importing drops them, so "Gruppe1" and "ABC" remain. The second outline's 3000-byte name is
    // cut to kMaxNameBytes.
    test::WriteTextFile(directory.File("control.opml"),
                        "<opml><head><title>Gru&#x85;ppe&#9;1</title></head><body>"
                        "<outline text=\"A&#10;B&#x7F;C\" xmlUrl=\"http://example.test/a.xml\"/>"
                        "<outline text=\"" +
                            longName +
                            "\" xmlUrl=\"http://example.test/b.xml\"/>"
                            "</body></opml>");
    ASSERT_TRUE(ImportOpml(config, directory.File("control.opml")));
    EXPECT_EQ(LastGroup(config).Name, "Gruppe1");
    EXPECT_EQ(
        RowsOf(LastGroup(config)),
        (std::vector<FeedRow>{{"ABC", "http://example.test/a.xml"},
                              {std::string(kMaxNameBytes, 'x'), "http://example.test/b.xml"}}));
}

TEST_F(OpmlImportTest, ASecondImportOfANameWithReservedCharactersIsRefused) {
    ASSERT_TRUE(ImportOpml(config, OpmlFile("title_with_reserved_characters.opml")));

    // The group name from the first import is now taken, so the same title is refused. The counts
    // show that nothing was added by the second attempt.
    EXPECT_FALSE(ImportOpml(config, OpmlFile("title_with_reserved_characters.opml")));
    EXPECT_EQ(config.GroupCount(), 2);
    EXPECT_EQ(config.FeedCount, 1 + 1);
}

TEST_F(OpmlImportTest, ImportingTheSameFileTwiceCreatesNoSecondGroup) {
    ASSERT_TRUE(ImportOpml(config, OpmlFile("three_feeds.opml")));

    // A second import of the same file is refused as a whole. No feeds are merged into the
    // existing group either.
    EXPECT_FALSE(ImportOpml(config, OpmlFile("three_feeds.opml")));
    EXPECT_EQ(config.GroupCount(), 2);
    EXPECT_EQ(LastGroup(config).FeedCount(), 3u);
    EXPECT_EQ(config.FeedCount, 1 + 3);
}

TEST_F(OpmlImportTest, AGroupNameDiffersFromAnExistingOneOnlyInLetterCaseIsTaken) {
    // The import is refused and the store keeps only its starting group.
    EXPECT_FALSE(ImportOpml(config, OpmlFile("upper_case_title.opml")));
    EXPECT_EQ(config.GroupCount(), 1);
}

TEST_F(OpmlImportTest, TheNameOfADeletedGroupIsStillTaken) {
    const test::TempDir programDirectory;
    // The new group is deleted through the store but still counts in GroupCount, hence 2 below.
    // Its name "Technik" still blocks three_feeds.opml, whose title is also "Technik".
    const std::int32_t deleted = config.AddGroup("Technik");
    config.DeleteGroup(deleted, programDirectory.Path());

    EXPECT_FALSE(ImportOpml(config, OpmlFile("three_feeds.opml")));
    EXPECT_EQ(config.GroupCount(), 2);
}

TEST_F(OpmlImportTest, TheOwnerNameStandsInForAMissingTitle) {
    ASSERT_TRUE(ImportOpml(config, OpmlFile("owner_name_without_title.opml")));

    // With no head title, the owner name becomes the group's name.
    EXPECT_EQ(LastGroup(config).Name, "Erika Mustermann");
    EXPECT_EQ(RowsOf(LastGroup(config)),
              (std::vector<FeedRow>{{"Blog", "http://example.test/blog.xml"}}));
}

TEST_F(OpmlImportTest, TheTitleIsPreferredToTheOwnerName) {
    ASSERT_TRUE(ImportOpml(config, OpmlFile("three_feeds.opml")));
    EXPECT_EQ(LastGroup(config).Name, "Technik");
}

TEST_F(OpmlImportTest, DuplicateFeedsInOneFileAreAllAddedUnderDistinctNames) {
    ASSERT_TRUE(ImportOpml(config, OpmlFile("duplicate_feeds.opml")));

    // Two feeds of one name would share one store file.
    EXPECT_EQ(RowsOf(LastGroup(config)), (std::vector<FeedRow>{
                                             {"Same", "http://example.test/same.xml"},
                                             {"Same (2)", "http://example.test/same.xml"},
                                         }));
    // Same address and same text, yet each outline becomes its own feed with its own ID. Only the
    // name gets a counter.
    EXPECT_NE(LastGroup(config).Feed(0).ID, LastGroup(config).Feed(1).ID);
}

// Files that create nothing: the store is left exactly as it was.
struct RefusedFile {
    // Used as the suffix of the generated test name.
    const char* Name;
    // Passed to OpmlFile, so "" names the data folder itself.
    const char* Fixture;
};

class OpmlImportRefusalTest : public OpmlImportTest,
                              public testing::WithParamInterface<RefusedFile> {};

// Every refusal must leave the starting group, its single feed and the store-wide total untouched.
TEST_P(OpmlImportRefusalTest, CreatesNoGroupAndAddsNoFeed) {
    EXPECT_FALSE(ImportOpml(config, OpmlFile(GetParam().Fixture)));
    EXPECT_EQ(config.GroupCount(), 1);
    EXPECT_EQ(config.Group(0).FeedCount(), 1u);
    EXPECT_EQ(config.FeedCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpmlImportRefusalTest,
    testing::Values(RefusedFile{"NoTitleAndNoOwnerName", "no_title_no_owner_name.opml"},
                    // An empty title is still a title: the owner name is not looked at.
                    RefusedFile{"EmptyTitleBesideAnOwnerName", "empty_title_with_owner_name.opml"},
                    RefusedFile{"NoOutlines", "no_outlines.opml"},
                    RefusedFile{"NotWellFormed", "not_well_formed.opml"},
                    RefusedFile{"RootIsNotOpml", "other_root_element.opml"},
                    RefusedFile{"MissingFile", "no_such_file.opml"}, RefusedFile{"Directory", ""}),
    [](const testing::TestParamInfo<RefusedFile>& info) { return info.param.Name; });

TEST_F(OpmlImportTest, AnEmptyPathIsRefused) {
    // An empty path is refused before any file is read, and the store is left as it was.
    EXPECT_FALSE(ImportOpml(config, ""));
    EXPECT_EQ(config.GroupCount(), 1);
}

TEST_F(OpmlImportTest, AddingStopsWhenEveryFeedIdOfTheGroupIsTakenAndTellsWhatWasLeftOut) {
    const test::TempDir directory;
    std::string content = "<opml><head><title>Voll</title></head><body>\n";
    // Two more outlines than a group can hold. IDs are below 32768, so 32768 is the capacity.
    const int outlines = 32768 + 2;
    for (int i = 0; i < outlines; ++i) {
        const std::string n = std::to_string(i);
        content += "<outline text=\"F" + n + "\" xmlUrl=\"http://example.test/" + n + "\"/>\n";
    }
    content += "</body></opml>\n";
    const std::string path = directory.File("more_feeds_than_ids.opml");
    test::WriteTextFile(path, content);

    // The value starts at 99 so the test can tell that the call really wrote its count.
    std::size_t notImported = 99;
    // The import still counts as Imported even though outlines were left out. Feeds are taken in
    // file order until the group is full: F0 to F32767 are kept, F32768 and F32769 are dropped.
    ASSERT_EQ(ImportOpmlFile(config, path, &notImported), OpmlImportResult::Imported);
    EXPECT_EQ(notImported, 2u);
    // The message uses the singular form for 1 and the plural form otherwise.
    EXPECT_EQ(FeedsNotImportedText(notImported),
              "2 Feeds wurden nicht importiert: eine Gruppe fasst höchstens 32768 Feeds.");
    EXPECT_EQ(FeedsNotImportedText(1),
              "1 Feed wurde nicht importiert: eine Gruppe fasst höchstens 32768 Feeds.");

    const CRSSConfig& group = LastGroup(config);
    ASSERT_EQ(group.FeedCount(), 32768u);
    EXPECT_EQ(group.Feed(0).Desc, "F0");
    EXPECT_EQ(group.Feed(32767).Desc, "F32767");
    EXPECT_EQ(config.FeedCount, 1 + 32768);
    const std::vector<std::uint32_t> ids = group.Ids();
    // Every one of the 32768 feeds holds its own ID, so the whole range of IDs is in use.
    EXPECT_EQ(std::set<std::uint32_t>(ids.begin(), ids.end()).size(), 32768u);
}

// Real exports from other programs, taken from the shared corpus.
class OpmlCorpusTest : public OpmlImportTest {
  protected:
    // Runs the base SetUp first so the starting store exists, then skips the test when
    // CorpusDirectory gives an empty path.
    void SetUp() override {
        OpmlImportTest::SetUp();
        corpus_ = test::CorpusDirectory();
        if (corpus_.empty()) {
            GTEST_SKIP() << "the shared corpus of real-world documents is not available";
        }
    }

    // Joins by plain concatenation, so the corpus path must already end with a separator.
    std::string CorpusFile(const std::string& name) const { return corpus_ + name; }

  private:
    std::string corpus_;
};

TEST_F(OpmlCorpusTest, AFlatDirectoryOfSixHundredSixtyFourFeedsIsImportedWhole) {
    // The file has no folders, only 664 feeds under its body.
    ASSERT_TRUE(ImportOpml(config, CorpusFile("syndikit/Data/OPML/development.opml")));

    const CRSSConfig& group = LastGroup(config);
    EXPECT_EQ(group.Name,
              "Development Blogs (English Language) from the iOS Dev Directory "
              "(http://iosdevdirectory.com)");
    ASSERT_EQ(group.FeedCount(), 664u);
    EXPECT_EQ(config.FeedCount, 1 + 664);
    EXPECT_EQ(RowsOf(group).front(),
              (FeedRow{"/var/log/journal", "https://gaelfoppolo.com/feed.xml"}));
    EXPECT_EQ(RowsOf(group).back(),
              (FeedRow{"Zoë Smith’s blog", "https://www.zoesmith.io/index.xml"}));
    // Counts the feeds stored under exactly this name and expects exactly one.
    std::size_t renamed = 0;
    for (const Subscription& feed : group.Feeds()) {
        renamed += feed.Desc == "Ivan: Thinking" ? 1 : 0;
    }
    EXPECT_EQ(renamed, 1u);
}

TEST_F(OpmlCorpusTest, TheTopHundredListGivesAHundredFeeds) {
    ASSERT_TRUE(ImportOpml(config, CorpusFile("node-opmlparser/test/opml/top100.opml")));

    const CRSSConfig& group = LastGroup(config);
    EXPECT_EQ(group.Name, "Top 100 Feeds");
    ASSERT_EQ(group.FeedCount(), 100u);
    EXPECT_EQ(RowsOf(group).front(),
              (FeedRow{"TechCrunch", "http://feeds.feedburner.com/Techcrunch"}));
    EXPECT_EQ(RowsOf(group)[1], (FeedRow{"Slashdot", "http://rss.slashdot.org/Slashdot/slashdot"}));
    EXPECT_EQ(RowsOf(group).back(),
              (FeedRow{"CNN.com", "http://rss.cnn.com/rss/cnn_topstories.rss"}));
}

TEST_F(OpmlCorpusTest, ASubscriptionFolderExportGivesAllItsFeeds) {
    // One top-level folder outline holds all eleven feeds.
    ASSERT_TRUE(ImportOpml(config, CorpusFile("rome/rome-opml/src/test/resources/opml_1.0.xml")));

    EXPECT_EQ(LastGroup(config).Name, "Bloglines Subscriptions");
    EXPECT_EQ(LastGroup(config).FeedCount(), 11u);
    EXPECT_EQ(config.FeedCount, 1 + 11);
}

TEST_F(OpmlCorpusTest, AFeedlyExportWithCategoriesGivesAllItsFeeds) {
    ASSERT_TRUE(ImportOpml(config, CorpusFile("opml-go/testdata/feedreader/feedly.opml")));

    EXPECT_EQ(LastGroup(config).Name, "My subscriptions in feedly Cloud");
    EXPECT_EQ(LastGroup(config).FeedCount(), 5u);
    EXPECT_EQ(LastGroup(config).Feed(0).Desc, "Elixir Lang");
}

TEST_F(OpmlCorpusTest, OutlinesWithoutXmlUrlInALatinOneFileAreSkipped) {
    // Outlines without an xmlUrl are dropped. The three that remain share one address but keep
    // their own names.
    ASSERT_TRUE(ImportOpml(
        config,
        CorpusFile("w3c-feedvalidator/testcases/opml/errors/subscriptionListErrors1.opml")));

    EXPECT_EQ(LastGroup(config).Name, "mySubscriptions.opml");
    EXPECT_EQ(RowsOf(LastGroup(config)), (std::vector<FeedRow>{
                                             {"Feed 2", "http://www.badopml.com/rss.xml"},
                                             {"Feed 3", "http://www.badopml.com/rss.xml"},
                                             {"Feed 4", "http://www.badopml.com/rss.xml"},
                                         }));
}

TEST_F(OpmlCorpusTest, AnExportWithAnEmptyHeadIsRefused) {
    // Refused like a file without a title or owner name.
    EXPECT_FALSE(ImportOpml(config, CorpusFile("node-opmlparser/test/opml/empty-head.opml")));
    EXPECT_EQ(config.GroupCount(), 1);
}

TEST_F(OpmlCorpusTest, ADocumentThatIsNotWellFormedIsRefused) {
    EXPECT_FALSE(ImportOpml(
        config, CorpusFile("w3c-feedvalidator/testcases/opml/errors/notwellformed.opml")));
    EXPECT_EQ(config.GroupCount(), 1);
}

}  // namespace
}  // namespace kestrova
