#include "core/fetch/url_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrova {
namespace {

const std::string kDirectory = "/data/";

std::string Repeat(const std::string& part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += part;
    }
    return text;
}

TEST(IsValidFeedUrl, AcceptsCompleteHttpAndHttpsAddresses) {
    const std::string host255 = Repeat("a", 251) + ".com";
    const std::string cases[] = {
        "http://example.com/feed.xml",
        "https://example.com/rss?format=xml#top",
        "HTTP://EXAMPLE.COM/Feed",
        "http://example.com",
        "http://127.0.0.1:8080/x",
        "http://[::1]/x",
        "http://user:secret@example.com/x",
        "http://beispiel.de/nachrichten/\xc3\xbc",
        "http://" + host255 + "/feed",
        "http://example.com/" + Repeat("p", 254),
        "http://example.com/" + Repeat("p", 200) + "?" + Repeat("q", 53),
        // Characters, not bytes, count: 255 two-byte characters fit.
        "http://example.com/" + Repeat("\xc3\xbc", 254),
    };
    for (const std::string& url : cases) {
        EXPECT_TRUE(IsValidFeedUrl(url)) << url;
    }
}

TEST(IsValidFeedUrl, RefusesIncompleteForeignAndOverlongAddresses) {
    const std::string cases[] = {
        "",
        "http://",
        "https://",
        "http:///feed",
        "http:/example.com/feed",
        "http:example.com",
        "example.com/feed",
        "www.example.com",
        " http://example.com/feed",
        "http://example.com/feed ",
        "http://example.com/a b",
        "http://exa mple.com/",
        "http://example.com:99999/",
        std::string("http://example.com/\0x", 21),
        // The downloader fetches nothing else.
        "ftp://example.com/feed.xml",
        "file:///tmp/feed.xml",
        "feed://example.com/rss",
        "javascript:alert(1)",
        "http://" + Repeat("a", 252) + ".com/feed",
        "http://example.com/" + Repeat("p", 255),
        // The query and the fragment belong to the path.
        "http://example.com/" + Repeat("p", 200) + "?" + Repeat("q", 54),
        "http://example.com/" + Repeat("p", 200) + "#" + Repeat("f", 54),
    };
    for (const std::string& url : cases) {
        EXPECT_FALSE(IsValidFeedUrl(url)) << url;
    }
}

TEST(AddressesToTry, CompletesAnAddressWithoutSchemeSecureFirst) {
    const struct {
        std::string typed;
        std::vector<std::string> addresses;
    } cases[] = {
        {"http://example.org/feed", {"http://example.org/feed"}},
        {"example.org/feed", {"https://example.org/feed", "http://example.org/feed"}},
        {"127.0.0.1:8080/rss", {"https://127.0.0.1:8080/rss", "http://127.0.0.1:8080/rss"}},
        {"localhost/rss", {"https://localhost/rss", "http://localhost/rss"}},
        // A single word is a slip, not a host; other schemes are not made into http.
        {"nonsense", {}},
        {"", {}},
        {"ftp://example.org/feed", {}},
        {"example.org/a b", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AddressesToTry(c.typed), c.addresses) << c.typed;
    }
}

TEST(FindSubscribedFeed, FindsTheSameAddressInAnyGroupButADeletedOne) {
    CConfig config;
    const std::int32_t news = config.AddGroup("News");
    config.AddFeed(news, "http://example.org/a", "A");
    config.AddFeed(news, "https://Example.org/b/", "B");
    const std::int32_t old = config.AddGroup("Old");
    config.AddFeed(old, "http://example.org/c", "C");
    config.Group(old).Deleted = 1;
    const struct {
        std::string url;
        std::optional<FeedPosition> found;
    } cases[] = {
        {"http://example.org/a", FeedPosition{0, 0}},
        {"https://EXAMPLE.org/a/", FeedPosition{0, 0}},
        {"http://example.org/b", FeedPosition{0, 1}},
        {"http://example.org/A", std::nullopt},  // the path is the server's to compare
        {"http://example.org/c", std::nullopt},
        {"http://example.net/a", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindSubscribedFeed(config, c.url), c.found) << c.url;
    }
    // The edited feed does not stand in its own way.
    EXPECT_EQ(FindSubscribedFeed(config, "http://example.org/a", {0, 0}), std::nullopt);
    EXPECT_EQ(AlreadySubscribedText(config, {0, 1}),
              "Diese Adresse ist bereits abonniert: als \xe2\x80\x9e"
              "B\xe2\x80\x9c in der Gruppe \xe2\x80\x9eNews\xe2\x80\x9c.");
}

// Names are compared with what the store holds:
//   0 News: Technik, Welt, A/B, Übersicht    1 A: BC         2 Old (deleted): Archiv
//   3 AB                                      4 Tech_News     5 Kes
//   6 Q: sWelt, rova                          7 Ol            8 Ärger
class EntryCheck : public ::testing::Test {
  protected:
    EntryCheck() {
        Add("News", {"Technik", "Welt", "A/B",
                     "\xc3\x9c"
                     "bersicht"});
        Add("A", {"BC"});
        Add("Old", {"Archiv"});
        config_.Group(2).Deleted = 1;
        Add("AB", {});
        Add("Tech_News", {});
        Add("Kes", {});
        Add("Q", {"sWelt", "rova"});
        Add("Ol", {});
        Add("\xc3\x84rger", {});
    }

    void Add(const std::string& group, std::initializer_list<const char*> feeds) {
        const std::int32_t g = config_.AddGroup(group);
        for (const char* feed : feeds) {
            config_.AddFeed(g, "http://example.com/", feed);
        }
    }

    CConfig config_;
};

TEST_F(EntryCheck, FeedProblemsAreReportedFirstByOrder) {
    using P = FeedEntryProblem;
    const std::string good = "http://example.com/feed";
    struct Case {
        FeedPosition context;
        std::string name;
        std::string url;
        P problem;
    };
    const Case cases[] = {
        {{0, -1}, "Neu", good, P::None},
        {{0, -1}, "", "nonsense", P::EmptyName},
        {{0, -1}, "", good, P::EmptyName},
        {{0, -1}, "technik", "nonsense", P::InvalidUrl},
        {{0, -1}, "TECHNIK", good, P::DuplicateName},
        {{0, -1},
         "\xc3\xbc"
         "bersicht",
         good,
         P::DuplicateName},
        // Its own entry never counts, so a change of case is allowed.
        {{0, 0}, "TECHNIK", good, P::None},
        {{0, 1}, "technik", good, P::DuplicateName},
        {{1, -1}, "Technik", good, P::None},
        {{-1, -1}, "Technik", good, P::None},
        {{0, -1}, " Technik", good, P::None},
        // "AB" + "C" and "A" + "BC" are both ABC.config; file names keep their case.
        {{3, -1}, "C", good, P::SharedStoreFile},
        {{3, -1}, "c", good, P::None},
        // A slash is stored as an underscore.
        {{0, -1}, "A_B", good, P::SharedStoreFile},
        {{0, 2}, "A_B", good, P::None},
        {{0, -1}, "A/B", good, P::DuplicateName},
        // The deleted group's file OldArchiv.config is gone.
        {{7, -1}, "dArchiv", good, P::None},
        // A name that joins to the configuration's gets a store file name of its own.
        {{5, -1}, "trova", good, P::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckFeedEntry(config_, kDirectory, c.context, c.name, c.url), c.problem)
            << c.context.Group << "/" << c.context.Feed << " \"" << c.name << "\" " << c.url;
    }
}

TEST_F(EntryCheck, GroupProblemsAreReportedFirstByOrder) {
    using P = GroupEntryProblem;
    struct Case {
        std::int32_t editGroup;
        std::string name;
        P problem;
    };
    const Case cases[] = {
        {-1, "Sport", P::None},
        {-1, "", P::EmptyName},
        {0, "", P::EmptyName},
        {-1, "news", P::DuplicateName},
        {0, "NEWS", P::None},
        {1, "news", P::DuplicateName},
        // A group deleted in this run keeps its name taken.
        {-1, "OLD", P::DuplicateName},
        {-1, "\xc3\xa4rger", P::DuplicateName},
        // A new group is stored as Tech_News; a renamed one keeps the name as typed.
        {-1, "Tech:News", P::DuplicateName},
        {0, "Tech:News", P::None},
        // Renaming Q would move sWelt onto NewsWelt.config; rova joined to "Kest" gets a
        // store file name of its own, never Kestrova.config.
        {6, "New", P::SharedStoreFile},
        {6, "Kest", P::None},
        {6, "new", P::None},
        {-1, "New", P::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckGroupEntry(config_, kDirectory, c.editGroup, c.name), c.problem)
            << c.editGroup << " \"" << c.name << "\"";
    }
}

}  // namespace
}  // namespace kestrova
