/*
 * Commands that read or change the subscriptions and stored article files of a started CAppCore.
 * Every entry uses the data directory, so each runner finds App set in its CliContext. Group, feed
 * and article indexes all go through ParseIndex, and every text from a feed or a file is passed
 * through EscapeField before it is printed tab-separated. Entries that name false as their last
 * field read only and start without needing the lock; the others keep Writes at true.
 */
#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_commands.h"
#include "core/app/app_core.h"
#include "core/app/article_star.h"
#include "core/fetch/update_run.h"
#include "core/lang/load_text.h"
#include "core/model/article_store.h"
#include "core/model/text_utils.h"
#include "core/opml/opml_export.h"
#include "core/opml/opml_import.h"
#include "core/opml/opml_restore.h"
#include "core/search/search_index.h"

namespace kestrova {
namespace {

// One indented line per feed: name, unread count, ID and address.
void PrintFeeds(const CRSSConfig& group, std::ostream& out) {
    for (const Subscription& feed : group.Feeds()) {
        out << "  " << EscapeField(feed.Desc) << '\t' << feed.Unread << '\t' << feed.ID << '\t'
            << EscapeField(feed.Link) << '\n';
    }
}

// Deleted groups are skipped but keep their positions, so the indexes that articles, star and
// unstar take count them too: after a deleted group 0, the first printed group is index 1.
int List(CliContext& context) {
    const CConfig& store = context.App->Store;
    for (std::int32_t g = 0; g < store.GroupCount(); ++g) {
        const CRSSConfig& group = store.Group(g);
        if (!group.Deleted) {
            context.Out << EscapeField(group.Name) << '\n';
            PrintFeeds(group, context.Out);
        }
    }
    return kExitOk;
}

// Three lines per colour, as ColorBackgroundR=, ColorBackgroundG= and ColorBackgroundB=.
void PrintColor(std::ostream& out, const char* name, std::uint32_t color) {
    out << name << "R=" << RedOf(color) << '\n'
        << name << "G=" << GreenOf(color) << '\n'
        << name << "B=" << BlueOf(color) << '\n';
}

// One key=value line per setting, the keys spelled as they stand here.
int Settings(CliContext& context) {
    const CConfig& store = context.App->Store;
    std::ostream& out = context.Out;
    out << "Schedule=" << BoolText(store.Schedule) << '\n'
        << "ScheduleMinutes=" << store.ScheduleMinutes << '\n'
        << "TimeOut=" << store.TimeOut << '\n'
        << "ShowPopUps=" << BoolText(store.ShowPopUps) << '\n'
        << "ShowMinimze=" << BoolText(store.ShowMinimze) << '\n'
        << "AutoStart=" << BoolText(store.AutoStart) << '\n';
    PrintColor(out, "ColorBackground", store.ColorBackground);
    PrintColor(out, "ColorEffect", store.ColorEffect);
    out << "RootExpanded=" << BoolText(store.RootExpanded) << '\n'
        << "RightViewY=" << store.RightViewY << '\n';
    return kExitOk;
}

// Also called by import-opml, which passes on its result.
int Save(CliContext& context) {
    if (!context.App->SaveConfiguration()) {
        context.Err << "kestrova-cli: cannot write " << context.App->ConfigPath() << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

// A group or feed index given on the command line; nothing when it is not a number in range.
std::optional<std::int32_t> ParseIndex(const std::string& text, std::size_t count) {
    // At most nine digits, so ParseInt32 stays within std::int32_t: "07" is taken as 7, while
    // "-1", "+1" and "" give nothing.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 9) {
        return std::nullopt;
    }
    const std::int32_t index = ParseInt32(text);
    // With a count of 0 every index is out of range.
    if (static_cast<std::size_t>(index) >= count) {
        return std::nullopt;
    }
    return index;
}

int Articles(CliContext& context) {
    CAppCore& app = *context.App;
    const auto group =
        ParseIndex(context.Arguments[0], static_cast<std::size_t>(app.Store.GroupCount()));
    // The feed index is parsed only for a valid group, since Group must not be called with one out
    // of range.
    const auto feed = group ? ParseIndex(context.Arguments[1], app.Store.Group(*group).FeedCount())
                            : std::nullopt;
    // A deleted group is refused with the same message as a missing one.
    if (!group || !feed || app.Store.Group(*group).Deleted) {
        context.Err << "kestrova-cli: there is no feed " << context.Arguments[1] << " in group "
                    << context.Arguments[0] << '\n';
        return kExitFailure;
    }
    const CRSSConfig& target = app.Store.Group(*group);
    ArticleList articles;
    // The file is found from the group's name and the feed's Desc; each article line has the
    // columns of parse followed by the read, active and starred flags.
    LoadArticles(ArticleStorePath(app.ProgramDirectory, target.Name, target.Feed(*feed).Desc),
                 ArticleFileMode::Update, articles);
    for (const CRSSFeed& article : articles) {
        context.Out << EscapeField(article.Title) << '\t' << EscapeField(article.Date) << '\t'
                    << EscapeField(article.Autor) << '\t' << EscapeField(article.Link) << '\t'
                    << EscapeField(article.Image) << '\t' << EscapeField(article.Description)
                    << '\t' << BoolText(article.Readed) << '\t' << BoolText(article.Active) << '\t'
                    << BoolText(article.Starred) << '\n';
    }
    return kExitOk;
}

// star and unstar: GROUP_INDEX FEED_INDEX ARTICLE_INDEX, numbered as `articles` lists them.
int ChangeStar(CliContext& context, bool starred) {
    CAppCore& app = *context.App;
    const auto group =
        ParseIndex(context.Arguments[0], static_cast<std::size_t>(app.Store.GroupCount()));
    const auto feed = group ? ParseIndex(context.Arguments[1], app.Store.Group(*group).FeedCount())
                            : std::nullopt;
    if (!group || !feed || app.Store.Group(*group).Deleted) {
        context.Err << "kestrova-cli: there is no feed " << context.Arguments[1] << " in group "
                    << context.Arguments[0] << '\n';
        return kExitFailure;
    }
    // The bound only keeps the number parseable; whether the article exists is for SetArticleStar,
    // and a non-number counts as a missing article without touching the store.
    const auto article = ParseIndex(context.Arguments[2], std::size_t{1} << 30);
    const StarChange change = article ? SetArticleStar(app.Store, app.ProgramDirectory, *group,
                                                       static_cast<std::size_t>(*feed),
                                                       static_cast<std::size_t>(*article), starred)
                                      : StarChange::NoSuchArticle;
    if (change == StarChange::NoSuchArticle) {
        context.Err << "kestrova-cli: the feed has no article " << context.Arguments[2]
                    << " (or it is deleted)\n";
        return kExitFailure;
    }
    // A failed save is reported with the file's name by the caller.
    return change == StarChange::Done ? kExitOk : kExitFailure;
}

// Prints each group the import added with its feeds, saves, and only then reports the feeds left
// out.
int ImportOpmlCommand(CliContext& context) {
    CAppCore& app = *context.App;
    std::size_t notImported = 0;
    const std::vector<std::int32_t> groups =
        ImportOpmlGroups(app.Store, context.Arguments[0], &notImported);
    // An empty list means nothing was imported, and nothing is saved.
    if (groups.empty()) {
        context.Err << LoadText(19007, "Fehler beim Importieren der OPML Datei.") << '\n';
        return kExitFailure;
    }
    for (const std::int32_t index : groups) {
        const CRSSConfig& group = app.Store.Group(index);
        context.Out << EscapeField(group.Name) << '\n';
        PrintFeeds(group, context.Out);
    }
    // What fits is kept; the feeds left out are an error all the same.
    const int saved = Save(context);
    // Left-out feeds make the command fail even when the save succeeded.
    if (notImported > 0) {
        context.Err << FeedsNotImportedText(notImported) << '\n';
        return kExitFailure;
    }
    return saved;
}

// The words of the arguments, searched in every feed: the same search as the window's.
int SearchCommand(CliContext& context) {
    ArticleSearchIndex& index = context.App->SearchIndex;
    // Brought up to date with the article files first; if that fails no search is made.
    if (!index.Sync()) {
        context.Err << "kestrova-cli: cannot write the search index " << EscapeField(index.Path())
                    << '\n';
        return kExitFailure;
    }
    std::string typed;
    for (const std::string& word : context.Arguments) {
        // The arguments are joined with single spaces: "a" and "b" give "a b".
        typed += (typed.empty() ? "" : " ") + word;
    }
    // The words are complete: the last one is not a beginning being typed.
    typed += ' ';
    for (const SearchHit& hit : index.Search(typed)) {
        context.Out << EscapeField(hit.GroupName) << '\t' << EscapeField(hit.FeedName) << '\t'
                    << EscapeField(hit.Title) << '\n';
    }
    return kExitOk;
}

int ExportOpmlFile(CliContext& context) {
    if (!ExportOpml(context.App->Store, context.Arguments[0])) {
        context.Err << "kestrova-cli: cannot write " << context.Arguments[0] << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

// resave, star, unstar and import-opml keep Writes true and are refused without the lock.
std::vector<CliCommand> StoreCommands() {
    return {
        {"list", "", "print each group and its feeds (name, unread, ID, address)", 0, 0, true, List,
         false},
        {"settings", "", "print the settings of the configuration file", 0, 0, true, Settings,
         false},
        {"resave", "", "load the configuration and write it back", 0, 0, true, Save},
        {"articles", "GROUP_INDEX FEED_INDEX",
         "print a feed's stored articles like parse, plus read, active and starred", 2, 2, true,
         Articles, false},
        {"star", "GROUP_INDEX FEED_INDEX ARTICLE_INDEX",
         "star an article (numbered from 0 as articles lists them)", 3, 3, true,
         [](CliContext& context) { return ChangeStar(context, true); }},
        {"unstar", "GROUP_INDEX FEED_INDEX ARTICLE_INDEX", "take an article's star away", 3, 3,
         true, [](CliContext& context) { return ChangeStar(context, false); }},
        {"import-opml", "FILE", "import an OPML file as a new group and save", 1, 1, true,
         ImportOpmlCommand},
        {"export-opml", "FILE", "write every group and its feeds to an OPML file", 1, 1, true,
         ExportOpmlFile, false},
        {"search", "TEXT...",
         "print the articles of all feeds holding every word (group, feed, title), newest first", 1,
         64, true, SearchCommand, false},
    };
}

}  // namespace kestrova
