#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace kestrova {

// The HTTP validators of the copy of a feed we hold, sent with the next request so that an
// unchanged feed costs one short "304 Not Modified".
struct FeedValidators {
    std::string ETag;
    std::string LastModified;

    bool Empty() const { return ETag.empty() && LastModified.empty(); }
};

// The validators of every feed, kept in a file of their own beside the configuration (one
// line per feed: store file name, address, ETag, Last-Modified, tab-separated), so that the
// configuration and article store files stay exactly as they are. An entry belongs to one
// article store file and one address: renaming a feed or changing its address makes the next
// request a full one. Safe to use from several threads.
class FeedValidatorFile {
  public:
    // The file name inside the program directory.
    static constexpr const char* kFileName = "Kestrova.validators";

    // Reads the file at `path` the first time a directory is given; a missing or damaged file
    // gives no validators (every feed is then fetched in full once).
    void Open(const std::string& path);

    std::optional<FeedValidators> Find(const std::string& storeFile, const std::string& url) const;
    // Empty validators remove the entry.
    void Set(const std::string& storeFile, const std::string& url, const FeedValidators& value);

    // Writes the file whole when something changed since the last save; false when it could
    // not be written.
    bool Save();

  private:
    struct Entry {
        std::string Url;
        FeedValidators Value;
    };

    mutable std::mutex mutex_;
    std::string path_;
    std::map<std::string, Entry> entries_;
    bool changed_ = false;
};

}  // namespace kestrova
