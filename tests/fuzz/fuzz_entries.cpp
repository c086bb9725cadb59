#include "fuzz/fuzz_entries.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "core/fetch/feed_date.h"
#include "core/fetch/feed_discovery.h"
#include "core/fetch/feed_parser.h"
#include "core/fetch/feed_reading.h"
#include "core/fetch/feed_validators.h"
#include "core/fetch/json_feed.h"
#include "core/lang/language_file.h"
#include "core/model/article_date.h"
#include "core/model/article_store.h"
#include "core/model/config_file.h"
#include "core/model/file_problems.h"
#include "core/model/file_utils.h"
#include "core/model/text_caps.h"
#include "core/model/xml_document.h"
#include "core/opml/opml_export.h"
#include "core/opml/opml_import.h"
#include "core/opml/opml_restore.h"

namespace kestrova::fuzz {
namespace {

// A fixed stamp keeps every run of one input identical.
constexpr std::time_t kParseTime = 1700000000;

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz entry: %s\n", what);
        std::abort();
    }
}

// A damaged input is moved aside by the load; the next run must not find the copies of all
// runs before it.
void RemoveKeptAside(const std::string& scratch) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(scratch, error)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            std::filesystem::remove(entry.path(), error);
        }
    }
    TakeFileProblems();
}

std::string ReadBack(const std::string& path) {
    std::string content;
    ReadWholeFile(path, &content);
    return content;
}

// `b` read back what `a` was saved as. A save stamps an empty pull time with the current time.
bool SameArticles(const ArticleList& a, const ArticleList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool samePullTime =
            a[i].PullTime.empty() ? !b[i].PullTime.empty() : a[i].PullTime == b[i].PullTime;
        if (a[i].Title != b[i].Title || a[i].Description != b[i].Description ||
            a[i].Autor != b[i].Autor || a[i].Date != b[i].Date || a[i].Link != b[i].Link ||
            a[i].Image != b[i].Image || !samePullTime || a[i].Active != b[i].Active ||
            a[i].Readed != b[i].Readed) {
            return false;
        }
    }
    return true;
}

// Bytes to articles, then the articles through their store file: what the parser produces
// must be what the store gives back.
void FeedDocument(std::string_view data, const std::string& scratch) {
    XmlDocument document;
    document.SetReadLimits(OutsideDocumentLimits());
    if (!document.LoadMemory(data)) {
        return;
    }
    ArticleList parsed = ParseFeedDocument(document, kParseTime);
    for (CRSSFeed& article : parsed) {
        CapArticleFields(article);
    }
    if (parsed.empty()) {
        return;
    }
    const std::string path = scratch + "feed.config";
    Require(SaveArticles(path, ArticleFileMode::Update, parsed), "parsed articles not saved");
    ArticleList loaded;
    LoadArticles(path, ArticleFileMode::Update, loaded);
    Require(SameArticles(parsed, loaded), "parsed articles read back differently");
}

void FeedDate(std::string_view data, const std::string&) {
    // Cleaning only cuts and upper-cases.
    Require(CleanFeedDate(std::string(data)).size() <= data.size(), "cleaned date grew");
    // A date that is read is stored in a form that reads back as the same moment.
    if (const std::optional<std::time_t> moment = ParseFeedDate(data)) {
        Require(ParseArticleDate(NormalizeFeedDate(data)) == moment,
                "stored date reads back as another moment");
    }
}

// Load, save, load, save: the second save must equal the first, so nothing we write is lost
// or changed when it is read again.
void ConfigFile(std::string_view data, const std::string& scratch) {
    const std::string input = scratch + "input.config";
    const std::string first = scratch + "first.config";
    const std::string second = scratch + "second.config";
    Require(WriteFileAtomically(input, data), "input not written");
    CConfig loaded;
    LoadConfig(loaded, input);
    RemoveKeptAside(scratch);
    Require(SaveConfig(loaded, first), "configuration not saved");
    CConfig reloaded;
    LoadConfig(reloaded, first);
    Require(SaveConfig(reloaded, second), "configuration not saved again");
    Require(ReadBack(first) == ReadBack(second), "saved configuration read back differently");
}

void ArticleStoreFile(std::string_view data, const std::string& scratch) {
    const std::string input = scratch + "input.config";
    const std::string first = scratch + "first.config";
    Require(WriteFileAtomically(input, data), "input not written");
    for (const ArticleFileMode mode : {ArticleFileMode::Display, ArticleFileMode::Update}) {
        ArticleList loaded;
        LoadArticles(input, mode, loaded);
        RemoveKeptAside(scratch);
        Require(SaveArticles(first, mode, loaded), "articles not saved");
        ArticleList reloaded;
        LoadArticles(first, mode, reloaded);
        if (mode == ArticleFileMode::Update) {
            Require(SameArticles(loaded, reloaded), "saved articles read back differently");
        } else {
            // The display save reduces deleted articles; what it keeps must come back.
            Require(reloaded.size() == loaded.size(), "saved articles lost or gained");
        }
    }
}

void LanguageFileText(std::string_view data, const std::string&) {
    LanguageFile language;
    language.Parse(data, "fuzz.lng");
    for (int section = 0; section < LanguageFile::kSectionCount; section += 7) {
        language.Lookup(section, 11007);
    }
    ParseLanguageHeader(data);
}

// An imported group must survive the configuration file.
void OpmlFile(std::string_view data, const std::string& scratch) {
    const std::string input = scratch + "input.opml";
    const std::string first = scratch + "first.config";
    const std::string second = scratch + "second.config";
    Require(WriteFileAtomically(input, data), "input not written");
    CConfig config;
    if (!ImportOpml(config, input)) {
        return;
    }
    Require(SaveConfig(config, first), "imported group not saved");
    CConfig reloaded;
    LoadConfig(reloaded, first);
    Require(reloaded.GroupCount() == config.GroupCount(), "imported group not read back");
    Require(SaveConfig(reloaded, second), "imported group not saved again");
    Require(ReadBack(first) == ReadBack(second), "imported group read back differently");
}

// What a reading gives must be whole: one earlier reading per article, a title and a date on
// each, and articles that the store gives back as they were.
void CheckReading(const FeedReading& reading, const std::string& scratch) {
    if (!reading.Ok) {
        Require(!reading.Reason.empty(), "refused without a reason");
        return;
    }
    Require(reading.Reason.empty(), "read with a reason for a refusal");
    const ParsedFeed& feed = reading.Feed;
    Require(feed.Earlier.size() == feed.Articles.size(), "earlier readings do not match");
    for (std::size_t i = 0; i < feed.Articles.size(); ++i) {
        Require(!feed.Articles[i].Title.empty(), "article without a title");
        Require(!feed.Articles[i].Date.empty(), "article without a date");
        for (const EarlierReading::Form& form : feed.Earlier[i].Previous) {
            Require(!form.Title.empty(), "earlier form without a title");
        }
    }
    if (feed.Articles.empty()) {
        return;
    }
    const std::string path = scratch + "reading.config";
    Require(SaveArticles(path, ArticleFileMode::Update, feed.Articles), "read articles not saved");
    ArticleList loaded;
    LoadArticles(path, ArticleFileMode::Update, loaded);
    Require(SameArticles(feed.Articles, loaded), "read articles read back differently");
}

// The whole reading of a download: repairs, the reading up to a fault, the parse.
void FeedReadingPath(std::string_view data, const std::string& scratch) {
    // Half of the inputs come with a charset from the server, as many downloads do.
    const std::string contentType =
        data.size() % 2 == 0 ? "" : "application/rss+xml; charset=ISO-8859-1";
    CheckReading(
        ReadFeedBytes(data, contentType, "https://feeds.example.org/dir/feed.xml", kParseTime),
        scratch);
}

// JSON Feed: whatever the document, the reading either refuses it with a reason or names a
// version; what it reads is whole, as for any feed.
void JsonFeedPath(std::string_view data, const std::string& scratch) {
    const JsonFeedReading json =
        ReadJsonFeed(data, "https://feeds.example.org/dir/feed.json", kParseTime);
    Require(json.Loaded == json.Reason.empty(),
            "a JSON feed read with a reason or refused without");
    Require(!json.Loaded || json.NamesJsonFeed, "a JSON feed read that names no version");
    Require(json.Feed.Earlier.size() == json.Feed.Articles.size(), "earlier readings do not match");
    CheckReading(ReadFeedBytes(data, "application/feed+json",
                               "https://feeds.example.org/dir/feed.json", kParseTime),
                 scratch);
}

bool IsHttpAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// The scan of a web page for the feeds it announces, and the title check of a candidate.
void DiscoveryPage(std::string_view data, const std::string&) {
    const std::string page(data);
    const std::vector<DiscoveredFeed> feeds =
        FeedLinksOfPage(page, "https://www.example.org/blog/post.html?x=1");
    for (std::size_t i = 0; i < feeds.size(); ++i) {
        Require(IsHttpAddress(feeds[i].Url), "a discovered feed is no http address");
        for (std::size_t j = 0; j < i; ++j) {
            Require(feeds[j].Url != feeds[i].Url, "a discovered feed is repeated");
        }
    }
    FeedTitleOf(page);
}

// The validators file: whatever it holds, what it keeps must save and load the same.
void ValidatorsFile(std::string_view data, const std::string& scratch) {
    const std::string input = scratch + "input.validators";
    const std::string copy = scratch + "copy.validators";
    Require(WriteFileAtomically(input, data), "input not written");
    const FeedValidators added{"\"etag-1\"", "Wed, 15 Jun 2005 14:30:00 GMT"};
    {
        FeedValidatorFile file;
        file.Open(input);
        file.Set("fuzz.config", "https://feeds.example.org/feed", added);
        Require(file.Save(), "validators not saved");
    }
    const std::string first = ReadBack(input);
    Require(WriteFileAtomically(copy, first), "copy not written");
    FeedValidatorFile reloaded;
    reloaded.Open(copy);
    const std::optional<FeedValidators> found =
        reloaded.Find("fuzz.config", "https://feeds.example.org/feed");
    Require(found && found->ETag == added.ETag && found->LastModified == added.LastModified,
            "saved validators not found again");
    // An entry set and removed again leaves the file as it was, unless the input held that
    // entry already: then its removal rightly shows.
    const std::string other = "other.config";
    if (first.rfind(other + '\t', 0) == 0 || first.find('\n' + other + '\t') != std::string::npos) {
        return;
    }
    reloaded.Set(other, "https://feeds.example.org/other", added);
    Require(reloaded.Save(), "validators not saved again");
    reloaded.Set(other, "https://feeds.example.org/other", FeedValidators{});
    Require(reloaded.Save(), "validators not saved a third time");
    Require(ReadBack(copy) == first, "validators read back differently");
}

// Restores `path` into `config` and gives the export of the result.
std::string RestoreAndExport(CConfig& config, const std::string& path) {
    ImportOpmlGroups(config, path);
    return OpmlDocumentOf(config);
}

// The restore of our own OPML exports: once a file went through an export, restoring the
// export gives the same subscriptions back, and restoring it a second time adds nothing.
void OpmlRestore(std::string_view data, const std::string& scratch) {
    const std::string input = scratch + "input.opml";
    const std::string exported = scratch + "exported.opml";
    Require(WriteFileAtomically(input, data), "input not written");
    CConfig first;
    if (ImportOpmlGroups(first, input).empty()) {
        return;
    }
    Require(WriteFileAtomically(exported, OpmlDocumentOf(first)), "export not written");
    CConfig second;
    const std::string again = RestoreAndExport(second, exported);
    Require(WriteFileAtomically(exported, again), "export not written again");
    CConfig third;
    Require(RestoreAndExport(third, exported) == again, "restored export differs");
    Require(RestoreAndExport(third, exported) == again, "a second restore added something");
}

}  // namespace

const std::vector<FuzzEntry>& FuzzEntries() {
    static const std::vector<FuzzEntry> entries = {
        {"feed", FeedDocument},         {"date", FeedDate},
        {"config", ConfigFile},         {"articles", ArticleStoreFile},
        {"language", LanguageFileText}, {"opml", OpmlFile},
        {"reading", FeedReadingPath},   {"discovery", DiscoveryPage},
        {"validators", ValidatorsFile}, {"opml_restore", OpmlRestore},
        {"json", JsonFeedPath},
    };
    return entries;
}

const FuzzEntry* FindFuzzEntry(std::string_view name) {
    for (const FuzzEntry& entry : FuzzEntries()) {
        if (name == entry.Name) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace kestrova::fuzz
