#include "core/model/unread_recount.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/model/article_store.h"
#include "core/model/config_file.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using namespace std::chrono_literals;

CRSSFeed Article(const std::string& title, bool active, bool readed) {
    CRSSFeed article;
    article.Title = title;
    article.Description = "text";
    article.PullTime = "2026-12-01 10:00";
    article.Active = active;
    article.Readed = readed;
    return article;
}

// A feed whose configuration says 9 unread, and a file that holds 2 (one read and one
// deleted article besides), written before, with, or after the configuration. Without a file
// nothing was saved since the configuration.
TEST(RecountChangedFeeds, TheCountOfAFileWrittenSinceTheConfigurationIsTheFiles) {
    enum class File { Older, SameTime, Newer, Missing, Broken };
    struct Case {
        const char* what;
        File file;
        std::uint32_t shown;
    };
    const Case cases[] = {
        {"file older than the configuration", File::Older, 9},
        {"file saved with the configuration", File::SameTime, 2},
        {"file saved after the configuration", File::Newer, 2},
        {"no file", File::Missing, 9},
        {"file that does not read", File::Broken, 0},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        CConfig config;
        const std::int32_t group = config.AddGroup("G");
        ASSERT_TRUE(config.AddFeed(group, "http://127.0.0.1:9/f", "F"));
        config.SetUnread(group, 0, 9);
        const std::string configPath = dir.File(kConfigFileName);
        ASSERT_TRUE(SaveConfig(config, configPath));
        const std::string file = ArticleStorePath(dir.Path(), "G", "F");
        if (c.file == File::Broken) {
            test::WriteTextFile(file, "<Kestrova><FeedList Title=\"a\" Active=\"true\"");
        } else if (c.file != File::Missing) {
            ASSERT_TRUE(SaveArticles(file, ArticleFileMode::Update,
                                     {Article("a", true, false), Article("b", true, true),
                                      Article("c", true, false), Article("d", false, false)}));
            const auto configTime = std::filesystem::last_write_time(configPath);
            std::filesystem::last_write_time(file, c.file == File::Older      ? configTime - 1s
                                                   : c.file == File::SameTime ? configTime
                                                                              : configTime + 1s);
        }

        CConfig loaded;
        LoadConfig(loaded, configPath);
        ASSERT_EQ(loaded.Group(0).Feed(0).Unread, 9u) << c.what;
        RecountChangedFeeds(loaded, dir.Path(), configPath);
        EXPECT_EQ(loaded.Group(0).Feed(0).Unread, c.shown) << c.what;
    }
}

}  // namespace
}  // namespace kestrova
