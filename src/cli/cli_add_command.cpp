#include <algorithm>
#include <optional>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_commands.h"
#include "core/app/app_core.h"
#include "core/fetch/feed_discovery.h"
#include "core/fetch/url_check.h"
#include "core/model/text_caps.h"
#include "core/model/text_utils.h"

namespace kestrova {
namespace {

struct AddArguments {
    std::optional<std::string> Group;
    std::optional<std::string> Name;
    std::optional<std::string> Pick;
    std::string Url;
};

std::optional<AddArguments> ReadAddArguments(const std::vector<std::string>& arguments) {
    AddArguments result;
    bool haveUrl = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::optional<std::string>* option = argument == "--group"  ? &result.Group
                                             : argument == "--name" ? &result.Name
                                             : argument == "--pick" ? &result.Pick
                                                                    : nullptr;
        if (option != nullptr) {
            if (i + 1 >= arguments.size() || option->has_value()) {
                return std::nullopt;
            }
            *option = arguments[++i];
        } else if (!haveUrl) {
            result.Url = argument;
            haveUrl = true;
        } else {
            return std::nullopt;
        }
    }
    return haveUrl ? std::optional<AddArguments>(result) : std::nullopt;
}

// A 0-based index below `count`, written in decimal digits.
std::optional<std::size_t> ParseCount(const std::string& text, std::size_t count) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const auto value = static_cast<std::size_t>(ParseInt32(text));
    return value < count ? std::optional<std::size_t>(value) : std::nullopt;
}

// Lists what the search found, for --pick, and says why nothing was added.
int OfferCandidates(CliContext& context, const std::string& url, const DiscoveryResult& found) {
    for (std::size_t i = 0; i < found.Feeds.size(); ++i) {
        context.Out << i << '\t' << EscapeField(found.Feeds[i].Title) << '\t'
                    << EscapeField(found.Feeds[i].Url) << '\n';
    }
    if (found.Guessed) {
        context.Err << "kestrova-cli: " << EscapeField(url)
                    << " is not a feed and names none; other addresses of the site are feeds, "
                       "which may not be the one meant: choose one with --pick N\n";
    } else {
        context.Err << "kestrova-cli: the page offers several feeds; choose one with --pick N\n";
    }
    return kExitFailure;
}

bool RefusedAsSubscribed(CliContext& context, const std::string& url) {
    const std::optional<FeedPosition> subscribed = FindSubscribedFeed(context.App->Store, url);
    if (subscribed) {
        context.Err << AlreadySubscribedText(context.App->Store, *subscribed) << '\n';
    }
    return subscribed.has_value();
}

// Adds a feed like the new-feed dialog: a feed's address is taken as it is; a web page's
// address is searched for its feeds, and its only feed taken; a missing name becomes the
// feed's title; an address already subscribed is refused. Several feeds, or feeds found only by
// trying the site's usual places, are listed for --pick and nothing is added.
int Add(CliContext& context) {
    const std::optional<AddArguments> arguments = ReadAddArguments(context.Arguments);
    if (!arguments) {
        context.Err << "kestrova-cli: add takes [--group INDEX] [--name NAME] [--pick N] URL\n";
        return kExitUsage;
    }
    CAppCore& app = *context.App;
    std::int32_t group = 0;
    if (arguments->Group) {
        const auto index =
            ParseCount(*arguments->Group, static_cast<std::size_t>(app.Store.GroupCount()));
        if (!index || app.Store.Group(static_cast<std::int32_t>(*index)).Deleted) {
            context.Err << "kestrova-cli: there is no group " << *arguments->Group << '\n';
            return kExitFailure;
        }
        group = static_cast<std::int32_t>(*index);
    }
    std::string url(Trim(arguments->Url));
    // Cleaned where it enters, like every name: the store file and the configuration then
    // name the feed alike.
    std::string name = CleanName(arguments->Name.value_or(std::string()));

    // An address without a scheme is read as https, then http, and kept as the one that
    // answered; a subscribed address is refused before anything is read.
    const std::vector<std::string> addresses = AddressesToTry(url);
    if (RefusedAsSubscribed(context, addresses.empty() ? url : addresses.front())) {
        return kExitFailure;
    }
    if (!addresses.empty()) {
        DiscoveryOptions options;
        options.TimeOutSeconds = std::max(1, app.Store.TimeOut.load());
        options.UserAgent = "Kestrova/" + app.Version;
        const DiscoveryResult found = DiscoverFeeds(url, options);
        std::size_t choice = 0;
        if (found.Feeds.size() > 1 || (found.Guessed && !found.Feeds.empty())) {
            const auto pick =
                arguments->Pick ? ParseCount(*arguments->Pick, found.Feeds.size()) : std::nullopt;
            if (!pick) {
                return OfferCandidates(context, url, found);
            }
            choice = *pick;
        }
        url = found.Address;
        if (!found.Feeds.empty()) {
            url = found.Feeds[choice].Url;
            if (RefusedAsSubscribed(context, url)) {
                return kExitFailure;
            }
            if (std::string(Trim(name)).empty() && !found.Feeds[choice].Title.empty()) {
                // As the dialog does: the title stays, only the article file's name is safe.
                name = CleanName(found.Feeds[choice].Title);
            }
        }
    }
    const FeedEntryProblem problem =
        CheckFeedEntry(app.Store, app.ProgramDirectory, FeedPosition{group, -1}, name, url);
    if (problem != FeedEntryProblem::None) {
        context.Err << FeedEntryProblemText(problem) << '\n';
        return kExitFailure;
    }
    const std::optional<std::uint32_t> id = app.Store.AddFeed(group, url, name);
    if (!id) {
        context.Err << "kestrova-cli: the group has no free feed ID\n";
        return kExitFailure;
    }
    // Only what is on disk counts as added.
    if (!app.SaveConfiguration()) {
        context.Err << "kestrova-cli: cannot write " << EscapeField(app.ConfigPath())
                    << "; the feed was not added\n";
        return kExitFailure;
    }
    context.Out << EscapeField(name) << '\t' << *id << '\t' << EscapeField(url) << '\n';
    return kExitOk;
}

}  // namespace

std::vector<CliCommand> SubscribeCommands() {
    return {
        {"add", "[--group INDEX] [--name NAME] [--pick N] URL",
         "add the feed at URL, or the one its web page names, and save; lists the feeds found "
         "(exit 1) when there are several or the site's usual places had to be tried",
         1, 7, true, Add},
    };
}

}  // namespace kestrova
