#include "fuzz/fuzz_entries.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "core/fetch/feed_date.h"
#include "core/fetch/feed_parser.h"
#include "core/lang/language_file.h"
#include "core/model/article_store.h"
#include "core/model/config_file.h"
#include "core/model/file_problems.h"
#include "core/model/file_utils.h"
#include "core/model/text_caps.h"
#include "core/model/xml_document.h"
#include "core/opml/opml_import.h"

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

}  // namespace

const std::vector<FuzzEntry>& FuzzEntries() {
    static const std::vector<FuzzEntry> entries = {
        {"feed", FeedDocument},         {"date", FeedDate},
        {"config", ConfigFile},         {"articles", ArticleStoreFile},
        {"language", LanguageFileText}, {"opml", OpmlFile},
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
