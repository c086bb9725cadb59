#include "core/model/unread_recount.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/model/article_store.h"

namespace kestrova {
namespace {

std::optional<std::filesystem::file_time_type> WriteTime(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, error);
    if (error) {
        return std::nullopt;
    }
    return time;
}

}  // namespace

std::size_t RecountChangedFeeds(CConfig& store, const std::string& programDirectory,
                                const std::string& configPath) {
    const std::optional<std::filesystem::file_time_type> configWritten = WriteTime(configPath);
    std::size_t recounted = 0;
    for (std::int32_t g = 0; g < store.GroupCount(); ++g) {
        const CRSSConfig& group = store.Group(g);
        if (group.Deleted) {
            continue;
        }
        for (std::size_t f = 0; f < group.FeedCount(); ++f) {
            const Subscription& feed = group.Feed(f);
            const std::string path = ArticleStorePath(programDirectory, group.Name, feed.Desc);
            const std::optional<std::filesystem::file_time_type> written = WriteTime(path);
            // Equal times count as changed: a coarse clock may give both saves one stamp.
            // Without a file nothing was saved after the configuration; its count stands.
            if (written && (!configWritten || *written >= *configWritten)) {
                store.SetUnread(g, f, CountUnreadArticles(path));
                ++recounted;
            }
        }
    }
    return recounted;
}

}  // namespace kestrova
