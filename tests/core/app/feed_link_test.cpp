/*
 * Tests the two entry points for addresses handed to the program from outside. ReadFeedLink turns
 * one address into a FeedLink of kind Web or LocalFile, or refuses it with a non-empty reason.
 * ParseStartArguments reads a command line into a data directory, at most one link and an error
 * text. It resolves bare paths against a given working directory and turns them into file
 * addresses. Both are driven by parameter tables, one case per row.
 */
#include "core/app/feed_link.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrova {
namespace {

// What one handed-over address comes to: nothing (refused), or the kind and the address.
struct LinkCase {
    const char* Given;
    // Empty when the address must be refused; Address is then not compared.
    std::optional<FeedLinkKind> Kind;
    const char* Address;
};

class FeedLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(FeedLinkTest, ReadsWhatTheDesktopHandsOver) {
    const LinkCase& c = GetParam();
    std::string reason;
    const std::optional<FeedLink> link = ReadFeedLink(c.Given, &reason);
    if (!c.Kind) {
        EXPECT_FALSE(link) << c.Given << " -> " << link->Address;
        // Every refusal must come with a reason.
        EXPECT_FALSE(reason.empty()) << c.Given;
        return;
    }
    ASSERT_TRUE(link) << c.Given << ": " << reason;
    EXPECT_EQ(link->Kind, *c.Kind) << c.Given;
    EXPECT_EQ(link->Address, c.Address) << c.Given;
}

// Short aliases keep each table row on one line.
constexpr auto kWeb = FeedLinkKind::Web;
constexpr auto kFile = FeedLinkKind::LocalFile;

INSTANTIATE_TEST_SUITE_P(
    Addresses, FeedLinkTest,
    ::testing::Values(
        LinkCase{"http://example.org/feed.xml", kWeb, "http://example.org/feed.xml"},
        LinkCase{"https://example.org/a?b=c#d", kWeb, "https://example.org/a?b=c#d"},
        LinkCase{"HTTPS://example.org/x", kWeb, "HTTPS://example.org/x"},
        // The feed: forms browsers use.
        LinkCase{"feed://example.org/feed.xml", kWeb, "http://example.org/feed.xml"},
        LinkCase{"feed://127.0.0.1:8080/x.xml", kWeb, "http://127.0.0.1:8080/x.xml"},
        LinkCase{"feed:https://example.org/feed.xml", kWeb, "https://example.org/feed.xml"},
        LinkCase{"feed:http://example.org/feed.xml", kWeb, "http://example.org/feed.xml"},
        LinkCase{"feed://https://example.org/f", kWeb, "https://example.org/f"},
        LinkCase{"FEED://example.org/f", kWeb, "http://example.org/f"},
        LinkCase{"feed:example.org/f", kWeb, "http://example.org/f"},
        LinkCase{"feed:", std::nullopt, ""}, LinkCase{"feed://", std::nullopt, ""},
        LinkCase{"feed:javascript:alert(1)", std::nullopt, ""},
        LinkCase{"feed:file:///etc/passwd", std::nullopt, ""},
        // Local files, percent-encoded.
        LinkCase{"file:///home/a/feed.xml", kFile, "/home/a/feed.xml"},
        LinkCase{"file://localhost/home/a/feed.xml", kFile, "/home/a/feed.xml"},
        LinkCase{"file:///home/a/mein%20feed%25.xml", kFile, "/home/a/mein feed%.xml"},
        LinkCase{"file://server/share/feed.xml", std::nullopt, ""},
        LinkCase{"file:feed.xml", std::nullopt, ""}, LinkCase{"file:///", std::nullopt, ""},
        LinkCase{"file:///a%00b", std::nullopt, ""}, LinkCase{"file:///a%4", std::nullopt, ""},
        // Everything else.
        LinkCase{"", std::nullopt, ""}, LinkCase{"ftp://example.org/feed.xml", std::nullopt, ""},
        LinkCase{"javascript:alert(1)", std::nullopt, ""}, LinkCase{"http://", std::nullopt, ""},
        LinkCase{"http://example.org/a b", std::nullopt, ""},
        LinkCase{"http://example.org/\x01", std::nullopt, ""},
        LinkCase{"http://example.org/\nnext", std::nullopt, ""}));

TEST(FeedLinkLimitTest, RefusesAnOverlongAddressWithoutRepeatingIt) {
    const std::string longFile = "file:///" + std::string(kMaxFeedLinkLength, 'a');
    std::string reason;
    EXPECT_FALSE(ReadFeedLink(longFile, &reason));
    // The reason must not echo the overlong address back.
    EXPECT_EQ(reason.find("aaaa"), std::string::npos) << reason;
    EXPECT_TRUE(ReadFeedLink("file:///" + std::string(kMaxFeedLinkLength - 8, 'a')));
}

// What one command line comes to.
struct ArgumentsCase {
    std::vector<std::string> Given;
    std::optional<std::string> DataDirectory;
    std::optional<std::string> Link;
    // When true, only the presence of an error is checked, and the expected fields are ignored.
    bool Error;
};

class StartArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(StartArgumentsTest, ParsesTheCommandLine) {
    const ArgumentsCase& c = GetParam();
    // The second argument is the working directory that relative paths resolve against, as the
    // local-file rows show.
    const StartArguments parsed = ParseStartArguments(c.Given, "/home/anna/Downloads");
    std::string given;
    for (const std::string& argument : c.Given) {
        given += argument + " ";
    }
    // An error is any non-empty Error text.
    EXPECT_EQ(!parsed.Error.empty(), c.Error) << given << ": " << parsed.Error;
    if (!c.Error) {
        EXPECT_EQ(parsed.DataDirectory, c.DataDirectory) << given;
        EXPECT_EQ(parsed.Link, c.Link) << given;
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, StartArgumentsTest,
    ::testing::Values(
        ArgumentsCase{{}, std::nullopt, std::nullopt, false},
        ArgumentsCase{{"--data-dir", "/d"}, "/d", std::nullopt, false},
        ArgumentsCase{{"--data-dir=/d"}, "/d", std::nullopt, false},
        ArgumentsCase{{"--data-dir"}, std::nullopt, std::nullopt, true},
        ArgumentsCase{{"--bogus"}, std::nullopt, std::nullopt, true},
        ArgumentsCase{{"http://example.org/f"}, std::nullopt, "http://example.org/f", false},
        ArgumentsCase{
            {"--data-dir", "/d", "feed://example.org/f"}, "/d", "feed://example.org/f", false},
        ArgumentsCase{{"feed:https://example.org/f", "--data-dir=/d"},
                      "/d",
                      "feed:https://example.org/f",
                      false},
        // Local files: relative to the working directory, made an address for the handover.
        ArgumentsCase{{"feed.xml"}, std::nullopt, "file:///home/anna/Downloads/feed.xml", false},
        ArgumentsCase{{"/tmp/mein feed.xml"}, std::nullopt, "file:///tmp/mein%20feed.xml", false},
        ArgumentsCase{{"file:///tmp/f.xml"}, std::nullopt, "file:///tmp/f.xml", false},
        ArgumentsCase{
            {"--", "-feed.xml"}, std::nullopt, "file:///home/anna/Downloads/-feed.xml", false},
        ArgumentsCase{
            {"sub/a:b.xml"}, std::nullopt, "file:///home/anna/Downloads/sub/a%3Ab.xml", false},
        // Refused: two addresses at once, other schemes, broken addresses.
        ArgumentsCase{{"http://a.org/1", "http://a.org/2"}, std::nullopt, std::nullopt, true},
        ArgumentsCase{{"ftp://example.org/f"}, std::nullopt, std::nullopt, true},
        ArgumentsCase{{"mailto://x@example.org"}, std::nullopt, std::nullopt, true},
        ArgumentsCase{{"feed:"}, std::nullopt, std::nullopt, true},
        ArgumentsCase{{"http://exa mple.org/"}, std::nullopt, std::nullopt, true},
        ArgumentsCase{
            {"https://example.org/" + std::string(3000, 'x')}, std::nullopt, std::nullopt, true}));

}  // namespace
}  // namespace kestrova
