#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_commands.h"
#include "core/app/app_core.h"
#include "core/fetch/feed_date.h"
#include "core/fetch/feed_parser.h"
#include "core/fetch/feed_reading.h"
#include "core/fetch/update_observer.h"
#include "core/fetch/update_run.h"
#include "core/model/file_utils.h"
#include "core/model/text_utils.h"
#include "core/model/xml_document.h"
#include "core/update/maker_site.h"
#include "core/update/version_check.h"
#include "core/update/version_fetch.h"

namespace kestrova {
namespace {

constexpr int kExitNotWellFormed = 2;
constexpr int kVersionCheckTimeOutSeconds = 10;

int Parse(CliContext& context) {
    // Read as a download is: the same repairs, the same reasons for a refusal.
    std::string bytes;
    if (!ReadWholeFile(context.Arguments[0], &bytes)) {
        context.Err << "kestrova-cli: " << context.Arguments[0] << ": cannot be read\n";
        return kExitNotWellFormed;
    }
    const FeedReading reading = ReadFeedBytes(bytes, "", "", std::time(nullptr));
    if (!reading.Ok) {
        context.Err << "kestrova-cli: " << context.Arguments[0] << ": " << reading.Reason << '\n';
        return kExitNotWellFormed;
    }
    for (const CRSSFeed& article : reading.Feed.Articles) {
        context.Out << EscapeField(article.Title) << '\t' << EscapeField(article.Date) << '\t'
                    << EscapeField(article.Autor) << '\t' << EscapeField(article.Link) << '\t'
                    << EscapeField(article.Image) << '\t' << EscapeField(article.Description)
                    << '\n';
    }
    return kExitOk;
}

int CleanDate(CliContext& context) {
    context.Out << NormalizeFeedDate(context.Arguments[0]) << '\n';
    return kExitOk;
}

// Progress goes to the error stream, the summary to the output: a script can keep the one
// line that matters.
class ConsoleObserver : public UpdateObserver {
  public:
    ConsoleObserver(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    void ShowProgress(const std::string& text) override { err_ << text << '\n'; }
    void ShowSummary(const std::string& text) override { out_ << text << '\n'; }

  private:
    std::ostream& out_;
    std::ostream& err_;
};

int Update(CliContext& context) {
    CAppCore& app = *context.App;
    UpdateRequest request = UpdateRequest::AllGroupsRun(false);
    if (!context.Arguments.empty()) {
        const std::string& index = context.Arguments.size() == 2 ? context.Arguments[1] : "";
        if (context.Arguments[0] != "--group" || index.empty() ||
            index.find_first_not_of("0123456789") != std::string::npos || index.size() > 9 ||
            ParseInt32(index) >= app.Store.GroupCount()) {
            context.Err << "kestrova-cli: update takes --group INDEX with an existing group\n";
            return kExitUsage;
        }
        request = UpdateRequest::GroupRun(ParseInt32(index));
    }
    ConsoleObserver observer(context.Out, context.Err);
    app.Runner.SetObserver(&observer);
    app.Runner.RunHere(request);
    app.Runner.SetObserver(nullptr);
    if (!app.SaveConfiguration()) {
        context.Err << "kestrova-cli: cannot write " << app.ConfigPath() << '\n';
        return kExitFailure;
    }
    return kExitOk;
}

int CheckUpdate(CliContext& context) {
    const std::string remote = FetchRemoteVersion(DefaultMakerSite(), kVersionCheckTimeOutSeconds);
    if (!NamesAVersion(remote)) {
        // No network, a time-out or an answer without a version: say so, not "up to date".
        context.Err << "kestrova-cli: the update check failed\n";
        return kExitFailure;
    }
    context.Out << remote << '\n';
    return kExitOk;
}

}  // namespace

std::vector<CliCommand> FeedCommands() {
    return {
        {"parse", "FILE", "print the articles of a feed document, one line each", 1, 1, false,
         Parse},
        {"clean-date", "TEXT", "print a feed date as the program stores it", 1, 1, false,
         CleanDate},
        {"update", "[--group INDEX]", "update all groups (or one) and save", 0, 2, true, Update},
        {"check-update", "", "print the newest version the maker's server names", 0, 0, false,
         CheckUpdate},
    };
}

}  // namespace kestrova
