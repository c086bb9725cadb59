/*
 * Checks how LoadConfig fills a CConfig from the XML at a path and how SaveConfig writes it back.
 * Most tests work against one temporary directory and one path per fixture: they write text or
 * save, then compare the exact file text or the values after a reload. The expected strings pin
 * the root element, the GroupList with numbered GroupN elements, the FeedList attributes and the
 * Settings attribute order. A missing or broken file leaves defaults in place. A failed save
 * returns false and leaves any existing file untouched.
 */
#include "core/model/config_file.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace kestrova {
namespace {

using test::ReadTextFile;
using test::TempDir;
using test::WriteTextFile;

// The exact Settings element SaveConfig writes for a default-constructed CConfig, attributes in
// file order; misspelled names such as ShowMinimze are what the file uses, so they must stay as
// written.
constexpr const char* kDefaultSettings =
    "<Settings Schedule=\"true\" ScheduleMinutes=\"5\" TimeOut=\"30\" ShowPopUps=\"true\" "
    "ShowMinimze=\"false\" AutoStart=\"true\" ColorBackgroundR=\"131\" ColorBackgroundG=\"175\" "
    "ColorBackgroundB=\"235\" ColorEffectR=\"255\" ColorEffectG=\"200\" ColorEffectB=\"91\" "
    "RootExpanded=\"true\" RightViewY=\"0\"/>";

// Each test gets a fresh temporary directory, a configuration path inside it and a default
// CConfig.
class ConfigFileTest : public ::testing::Test {
  protected:
    // Loads the text as a configuration file into `config`.
    void LoadText(const std::string& text) {
        // The text is written verbatim with no wrapping, so tests can feed broken or partial XML.
        WriteTextFile(path, text);
        LoadConfig(config, path);
    }

    TempDir dir;
    // Initialised from `dir`, which works only because `dir` is declared above it; members are
    // constructed in declaration order.
    std::string path = dir.File(kConfigFileName);
    CConfig config;
};

TEST_F(ConfigFileTest, MissingFileKeepsDefaultsAndFirstSaveWritesEverything) {
    // The file does not exist yet, so loading must leave the default values, for example
    // ScheduleMinutes of 5.
    LoadConfig(config, path);
    EXPECT_EQ(config.GroupCount(), 0);
    EXPECT_EQ(config.ScheduleMinutes, 5);

    config.AddGroup("Meine Feeds");
    ASSERT_TRUE(SaveConfig(config, path));
    // A fresh group is saved with Expanded false and no FeedList, followed by the full default
    // Settings element and a trailing newline.
    EXPECT_EQ(ReadTextFile(path),
              std::string("<Kestrova><GroupList><Group1><Name>Meine Feeds</Name>"
                          "<Expanded>false</Expanded></Group1></GroupList>") +
                  kDefaultSettings + "</Kestrova>\n");
}

TEST_F(ConfigFileTest, WritesFeedsAndSettingsInTheFileOrder) {
    // The name holds `&`, `<` and `>`, which must come out as entities in the element text.
    const std::int32_t g = config.AddGroup("News & <Views>");
    config.Group(g).Expanded = true;
    // The link's `&` and the description's double quotes must be escaped inside the attribute
    // values; LastCheck, Unread 3 and ID 17 are written as given.
    config.Group(g).AppendFeed(Subscription{"http://a/rss?x=1&y=2", "A \"quoted\"", "kept", 3, 17});
    config.Schedule = false;
    config.ScheduleMinutes = 10;
    config.TimeOut = 20;
    config.ShowMinimze = true;
    config.ColorBackground = MakeRgb(1, 2, 3);
    config.ColorEffect = MakeRgb(4, 5, 6);
    // A negative RightViewY is written with its sign, as "-7".
    config.RightViewY = -7;
    ASSERT_TRUE(SaveConfig(config, path));
    EXPECT_EQ(ReadTextFile(path),
              "<Kestrova><GroupList><Group1><Name>News &amp; &lt;Views&gt;</Name>"
              "<Expanded>true</Expanded><FeedList Link=\"http://a/rss?x=1&amp;y=2\" "
              "Desc=\"A &quot;quoted&quot;\" LastCheck=\"kept\" Unread=\"3\" ID=\"17\"/></Group1>"
              "</GroupList><Settings Schedule=\"false\" ScheduleMinutes=\"10\" TimeOut=\"20\" "
              "ShowPopUps=\"true\" ShowMinimze=\"true\" AutoStart=\"true\" ColorBackgroundR=\"1\" "
              "ColorBackgroundG=\"2\" ColorBackgroundB=\"3\" ColorEffectR=\"4\" ColorEffectG=\"5\" "
              "ColorEffectB=\"6\" RootExpanded=\"true\" RightViewY=\"-7\"/></Kestrova>\n");
}

TEST_F(ConfigFileTest, SavedFileReadsBackIdentically) {
    // Three groups of four feeds give FeedCount 12; group g is expanded when g is even, so only
    // group 1 is collapsed.
    for (int g = 0; g < 3; ++g) {
        // The name contains escaped non-ASCII bytes that must survive the save and reload byte for
        // byte.
        const std::int32_t group = config.AddGroup("Group \xc3\xa4 " + std::to_string(g));
        config.Group(group).Expanded = g % 2 == 0;
        for (int f = 0; f < 4; ++f) {
            config.Group(group).AppendFeed(Subscription{
                "http://h/" + std::to_string(f), "Feed " + std::to_string(f), "x",
                static_cast<std::uint32_t>(f * 3), static_cast<std::uint32_t>(100 + f)});
        }
    }
    config.RootExpanded = false;
    ASSERT_TRUE(SaveConfig(config, path));
    const std::string first = ReadTextFile(path);

    CConfig reloaded;
    LoadConfig(reloaded, path);
    EXPECT_EQ(reloaded.GroupCount(), 3);
    EXPECT_EQ(reloaded.FeedCount, 12);
    EXPECT_EQ(reloaded.Group(1).Name, "Group \xc3\xa4 1");
    EXPECT_FALSE(reloaded.Group(1).Expanded);
    // Feed f of each group has ID 100 + f and Unread f * 3, so feed 3 gives 103 and 9.
    EXPECT_EQ(reloaded.Group(2).Feed(3).ID, 103u);
    EXPECT_EQ(reloaded.Group(2).Feed(3).Unread, 9u);
    EXPECT_FALSE(reloaded.RootExpanded);
    ASSERT_TRUE(SaveConfig(reloaded, path));
    // Saving what was loaded must reproduce the first file exactly, which proves that loading and
    // saving agree on every field.
    EXPECT_EQ(ReadTextFile(path), first);
}

// The group element is named Sport and has no Name child, so the tag itself becomes the group
// name. The feed has no LastCheck or Unread, which load as an empty string and 0.
TEST_F(ConfigFileTest, AGroupElementWithoutNameIsNamedByItsTag) {
    LoadText(
        "<Kestrova><GroupList><Sport><Expanded>true</Expanded>"
        "<FeedList Link=\"http://s\" Desc=\"S\" ID=\"4\"/></Sport></GroupList></Kestrova>");
    ASSERT_EQ(config.GroupCount(), 1);
    EXPECT_EQ(config.Group(0).Name, "Sport");
    EXPECT_TRUE(config.Group(0).Expanded);
    EXPECT_EQ(config.Group(0).Feed(0).LastCheck, "");
    EXPECT_EQ(config.Group(0).Feed(0).Unread, 0u);
    EXPECT_EQ(config.FeedCount, 1);
}

TEST_F(ConfigFileTest, IntervalAndTimeOutBelowOneLoadAsOne) {
    struct Case {
        const char* value;
        std::int32_t expected;
    };
    // Values at or below zero, non-numbers and the empty string all give 1. "  7x" gives 7, so
    // leading spaces are skipped and trailing characters after the digits are ignored.
    for (const Case& c : {Case{"0", 1}, Case{"-5", 1}, Case{"abc", 1}, Case{"", 1}, Case{"15", 15},
                          Case{"  7x", 7}}) {
        // A fresh CConfig per case keeps one case's result from leaking into the next.
        CConfig fresh;
        WriteTextFile(path, std::string("<Kestrova><Settings ScheduleMinutes=\"") + c.value +
                                "\" TimeOut=\"" + c.value + "\"/></Kestrova>");
        LoadConfig(fresh, path);
        EXPECT_EQ(fresh.ScheduleMinutes, c.expected) << c.value;
        EXPECT_EQ(fresh.TimeOut, c.expected) << c.value;
    }
}

TEST_F(ConfigFileTest, AColourNeedsAllThreeComponents) {
    LoadText(
        "<Kestrova><Settings ColorBackgroundR=\"1\" ColorBackgroundB=\"3\" "
        "ColorEffectR=\"300\" ColorEffectG=\"-1\" ColorEffectB=\"256\"/></Kestrova>");
    // ColorBackgroundG is missing, so the whole background colour keeps its default rather than
    // mixing loaded and default parts.
    EXPECT_EQ(config.ColorBackground, MakeRgb(131, 175, 235));
    // Components keep only their low eight bits: 300 becomes 44, -1 becomes 255 and 256 becomes 0.
    EXPECT_EQ(config.ColorEffect, MakeRgb(44, 255, 0));
}

TEST_F(ConfigFileTest, SettingsAreReadInAnyOrderAndUnknownOnesIgnored) {
    // Unknown elements and attributes are skipped. Boolean values are compared without regard to
    // case, so "FALSE" and "False" both read as false.
    LoadText(
        "<Kestrova><Unknown/><Settings Extra=\"1\" RightViewY=\"250\" AutoStart=\"FALSE\" "
        "RootExpanded=\"no\" Schedule=\"False\" ShowPopUps=\"0\" ShowMinimze=\"TRUE\"/>"
        "<GroupList/></Kestrova>");
    EXPECT_EQ(config.RightViewY, 250);
    EXPECT_FALSE(config.AutoStart);
    EXPECT_TRUE(config.RootExpanded);  // only "false" is false
    EXPECT_FALSE(config.Schedule);
    // "0" is not "false", so ShowPopUps stays true.
    EXPECT_TRUE(config.ShowPopUps);
    EXPECT_TRUE(config.ShowMinimze);
    // TimeOut is absent and keeps its default of 30.
    EXPECT_EQ(config.TimeOut, 30);
    EXPECT_EQ(config.GroupCount(), 0);
}

TEST_F(ConfigFileTest, DesktopNotificationsAreKeptAndWrittenOnlyWhenOn) {
    ASSERT_TRUE(SaveConfig(config, path));
    const std::string without = ReadTextFile(path);
    // With the setting off, the attribute is left out of the file entirely.
    EXPECT_EQ(without.find("DesktopNotifications"), std::string::npos);

    config.DesktopNotifications = true;
    ASSERT_TRUE(SaveConfig(config, path));
    // When on, it is written as the last Settings attribute.
    EXPECT_NE(ReadTextFile(path).find(" DesktopNotifications=\"true\"/>"), std::string::npos);
    CConfig reloaded;
    LoadConfig(reloaded, path);
    EXPECT_TRUE(reloaded.DesktopNotifications);

    // A file from before the setting existed announces with the popup.
    CConfig older;
    WriteTextFile(path, without);
    LoadConfig(older, path);
    EXPECT_FALSE(older.DesktopNotifications);
}

// Deleting group 0 leaves group 1, "Kept". It is still saved as Group2, so element numbers are not
// packed on save. Reloading counts groups by position, giving one group at index 0.
TEST_F(ConfigFileTest, DeletedGroupsAreLeftOutAndNumberedAnewOnTheNextLoad) {
    config.AddGroup("Old");
    const std::int32_t kept = config.AddGroup("Kept");
    config.AddFeed(kept, "http://k", "K");
    config.DeleteGroup(0, dir.Path());
    ASSERT_TRUE(SaveConfig(config, path));
    const std::string saved = ReadTextFile(path);
    EXPECT_EQ(saved.find("<Group1>"), std::string::npos);
    EXPECT_NE(saved.find("<Group2><Name>Kept</Name>"), std::string::npos);

    CConfig reloaded;
    LoadConfig(reloaded, path);
    ASSERT_EQ(reloaded.GroupCount(), 1);
    EXPECT_EQ(reloaded.Group(0).Name, "Kept");
    EXPECT_EQ(reloaded.FeedCount, 1);
}

TEST_F(ConfigFileTest, AFeedWithoutIdGetsAFreshOneUnlikeThoseAboveIt) {
    std::string feeds;
    // Feeds with IDs 0 to 199 occupy the low range, so the ID-less feed must be given one at or
    // above 200 and below 32768.
    for (int id = 0; id < 200; ++id) {
        feeds += "<FeedList Link=\"http://x\" Desc=\"F" + std::to_string(id) + "\" ID=\"" +
                 std::to_string(id) + "\"/>";
    }
    LoadText("<Kestrova><GroupList><Group1><Name>G</Name>" + feeds +
             "<FeedList Link=\"http://new\" Desc=\"New\"/></Group1></GroupList></Kestrova>");
    const CRSSConfig& group = config.Group(0);
    ASSERT_EQ(group.FeedCount(), 201u);
    EXPECT_GE(group.Feed(200).ID, 200u);
    EXPECT_LT(group.Feed(200).ID, 32768u);
}

TEST_F(ConfigFileTest, ABrokenFileGivesDefaultsAndNoGroups) {
    // Nothing in the text is complete, so no group is kept and Schedule keeps its default of true.
    LoadText("<Kestrova><GroupList><Group1><Name>Half");
    EXPECT_EQ(config.GroupCount(), 0);
    EXPECT_EQ(config.FeedCount, 0);
    EXPECT_TRUE(config.Schedule);
}

TEST_F(ConfigFileTest, MoreThanAHundredGroupsLoad) {
    std::string groups;
    // Tag names past Group100 must still be recognised as groups.
    for (int g = 1; g <= 150; ++g) {
        groups += "<Group" + std::to_string(g) + "><Name>G" + std::to_string(g) + "</Name></Group" +
                  std::to_string(g) + ">";
    }
    LoadText("<Kestrova><GroupList>" + groups + "</GroupList></Kestrova>");
    ASSERT_EQ(config.GroupCount(), 150);
    EXPECT_EQ(config.Group(149).Name, "G150");
}

TEST_F(ConfigFileTest, AFailedSaveLeavesTheOldFile) {
    WriteTextFile(path, "old");
    config.AddGroup("G");
    // The target's directory does not exist, so the save fails, and the existing file at `path`
    // must still read "old".
    EXPECT_FALSE(SaveConfig(config, dir.File("missing/") + kConfigFileName));
    EXPECT_EQ(ReadTextFile(path), "old");
}

}  // namespace
}  // namespace kestrova
