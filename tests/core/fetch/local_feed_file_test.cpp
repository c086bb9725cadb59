/*
 * Tests reading a saved feed file from disk. ReadLocalFeedFile takes a path and a time and gives a
 * LocalFeedFile with Ok and Reason, the feed's title, the feed's own address and the Reading that
 * holds its articles. A parameter table covers RSS and Atom with and without a self link, an HTML
 * page, malformed XML and a missing file. A second test passes a read file to BuildFeedFilePage
 * and checks the HTML page it produces.
 */
#include "core/fetch/local_feed_file.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app/feed_file_page.h"
#include "core/model/file_utils.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::TempDir;

// A saved document and what reading it as a local feed file gives.
struct FileCase {
    const char* Name;
    // A null Content means no file is written, so the reader meets a missing path.
    const char* Content;  // nullptr: no such file
    bool Ok;
    const char* Title;
    // Empty when the document gives no usable address of its own.
    const char* OwnAddress;
};

class LocalFeedFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(LocalFeedFileTest, ReadsTheSavedFeed) {
    const FileCase& c = GetParam();
    // Each case writes into its own fresh temporary folder, so no earlier case's file can be read.
    TempDir folder;
    const std::string path = folder.File("saved.xml");
    if (c.Content != nullptr) {
        ASSERT_TRUE(WriteFileAtomically(path, c.Content));
    }
    const LocalFeedFile file = ReadLocalFeedFile(path, 1'800'000'000);
    // Every readable case holds exactly one article.
    EXPECT_EQ(file.Ok, c.Ok) << c.Name << ": " << file.Reason;
    if (!c.Ok) {
        // The message names the file, so the user knows which one was refused.
        EXPECT_NE(file.Reason.find(path), std::string::npos) << c.Name << ": " << file.Reason;
        return;
    }
    EXPECT_EQ(file.Title, c.Title) << c.Name;
    EXPECT_EQ(file.OwnAddress, c.OwnAddress) << c.Name;
    EXPECT_EQ(file.Reading.Feed.Articles.size(), 1u) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Files, LocalFeedFileTest,
    ::testing::Values(
        FileCase{"RssWithSelfLink",
                 "<rss version=\"2.0\" xmlns:atom=\"http://www.w3.org/2005/Atom\"><channel>"
                 "<title>Blog</title><link>https://example.org/</link>"
                 "<atom:link rel=\"self\" href=\"https://example.org/feed.xml\"/>"
                 "<item><title>A</title></item></channel></rss>",
                 true, "Blog", "https://example.org/feed.xml"},
        FileCase{"AtomWithSelfLink",
                 "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Atom</title>"
                 "<link rel=\"alternate\" href=\"https://example.org/\"/>"
                 "<link rel=\"self\" href=\"https://example.org/atom\"/>"
                 "<entry><title>A</title><id>1</id></entry></feed>",
                 true, "Atom", "https://example.org/atom"},
        // Only the feed's own link counts: the website's link is no feed to subscribe to, an
        // item's self link is the item's, a file: address is never fetched.
        FileCase{"RssWithoutSelfLink",
                 "<rss version=\"2.0\" xmlns:atom=\"http://www.w3.org/2005/Atom\"><channel>"
                 "<title>Blog</title><link>https://example.org/</link>"
                 "<item><title>A</title>"
                 "<atom:link rel=\"self\" href=\"https://example.org/item\"/></item>"
                 "</channel></rss>",
                 true, "Blog", ""},
        FileCase{"SelfLinkToAFile",
                 "<feed xmlns=\"http://www.w3.org/2005/Atom\"><title>F</title>"
                 "<link rel=\"self\" href=\"file:///etc/passwd\"/>"
                 "<entry><title>A</title><id>1</id></entry></feed>",
                 true, "F", ""},
        FileCase{"HtmlPage", "<html><body><p>Hallo</p></body></html>", false, "", ""},
        FileCase{"NotWellFormed", "<rss><channel><title>x</title", false, "", ""},
        FileCase{"Missing", nullptr, false, "", ""}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return info.param.Name; });

// The page keeps the title's ampersand escaped and rebuilds the escaped paragraph markup, but the
// script element does not appear. The javascript: link is dropped, while the https link becomes an
// anchor around its item's title.
TEST(FeedFilePageTest, ShowsTheArticlesWithTheirMarkupRebuilt) {
    TempDir folder;
    const std::string path = folder.File("saved.xml");
    ASSERT_TRUE(WriteFileAtomically(
        path,
        "<rss version=\"2.0\"><channel><title>Blog &amp; mehr</title>"
        "<item><title>Erster</title><link>javascript:alert(1)</link>"
        "<description>&lt;p&gt;Text&lt;/p&gt;&lt;script&gt;alert(2)&lt;/script&gt;</description>"
        "</item><item><title>Zweiter</title><link>https://example.org/2</link></item>"
        "</channel></rss>"));
    const LocalFeedFile file = ReadLocalFeedFile(path, 1'800'000'000);
    ASSERT_TRUE(file.Ok) << file.Reason;
    const std::string page = BuildFeedFilePage(file, path, ArticlePageDetails());
    EXPECT_NE(page.find("Blog &amp; mehr"), std::string::npos);
    EXPECT_NE(page.find("Erster"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"https://example.org/2\">Zweiter</a>"), std::string::npos);
    // Finding "<p" shows the escaped description was turned back into markup rather than shown as
    // text.
    EXPECT_NE(page.find("<p"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("javascript:"), std::string::npos);
}

}  // namespace
}  // namespace kestrova
