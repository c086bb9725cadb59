#include <algorithm>
#include <atomic>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/cli_commands.h"
#include "cli/interrupt_guard.h"
#include "core/app/app_core.h"
#include "core/fetch/feed_date.h"
#include "core/fetch/feed_parser.h"
#include "core/fetch/feed_reading.h"
#include "core/fetch/feed_result.h"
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

// Progress and failing feeds go to the error stream, the summary to the output: a script can
// keep the one line that matters.
class ConsoleObserver : public UpdateObserver {
  public:
    ConsoleObserver(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    void ShowProgress(const std::string& text) override { err_ << EscapeField(text) << '\n'; }
    void ShowSummary(const std::string& text) override { out_ << EscapeField(text) << '\n'; }
    void FeedFinished(std::int32_t, std::uint32_t, const std::string& feedName,
                      const FeedResult& result) override {
        // One line for the reason and one for the details under it, each naming the feed.
        const std::string text =
            result.Succeeded() ? FeedResultNote(result) : FeedFailureText(result);
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            err_ << "kestrova-cli: " << EscapeField(feedName) << ": "
                 << EscapeField(text.substr(start, end - start)) << '\n';
            start = end + 1;
        }
        // A feed the server failed is the server's affair; articles fetched and then lost
        // on our side are the run's own failure, which a script must see.
        if (result.Code() == -1) {
            unsaved_ += 1;
        }
    }
    int Unsaved() const { return unsaved_.load(); }

  private:
    std::ostream& out_;
    std::ostream& err_;
    std::atomic<int> unsaved_{0};
};

// Reads "--group INDEX" and "--concurrency N" in any order; false on anything else.
bool ReadUpdateOptions(const std::vector<std::string>& arguments, const CConfig& store,
                       UpdateRequest& request, int& concurrency) {
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& value = i + 1 < arguments.size() ? arguments[i + 1] : "";
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos ||
            value.size() > 9) {
            return false;
        }
        if (arguments[i] == "--group" && ParseInt32(value) < store.GroupCount()) {
            request = UpdateRequest::GroupRun(ParseInt32(value));
        } else if (arguments[i] == "--concurrency" && ParseInt32(value) > 0) {
            concurrency = ParseInt32(value);
        } else {
            return false;
        }
    }
    return true;
}

int Update(CliContext& context) {
    CAppCore& app = *context.App;
    UpdateRequest request = UpdateRequest::AllGroupsRun(false);
    int concurrency = ConcurrencyFromEnvironment();
    if (!ReadUpdateOptions(context.Arguments, app.Store, request, concurrency)) {
        context.Err << "kestrova-cli: update takes --group INDEX with an existing group and "
                       "--concurrency N with N of 1 or more\n";
        return kExitUsage;
    }
    app.Runner.SetConcurrency(concurrency);
    ConsoleObserver observer(context.Out, context.Err);
    app.Runner.SetObserver(&observer);
    bool interrupted;
    {
        const InterruptGuard guard(app.Runner);
        app.Runner.RunHere(request);
        interrupted = guard.Interrupted();
    }
    app.Runner.SetObserver(nullptr);
    // Also after an interruption: the unread counts of the feeds merged so far belong with
    // their store files. The file is replaced whole, never left half written.
    if (!app.SaveConfiguration()) {
        context.Err << "kestrova-cli: cannot write " << app.ConfigPath() << '\n';
        return kExitFailure;
    }
    if (interrupted) {
        return kExitInterrupted;
    }
    if (observer.Unsaved() > 0) {
        context.Err << "kestrova-cli: the articles of " << observer.Unsaved()
                    << (observer.Unsaved() == 1 ? " feed" : " feeds") << " could not be stored\n";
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
        {"update", "[--group INDEX] [--concurrency N]",
         "update all groups (or one) and save; N transfers at once", 0, 4, true, Update},
        {"check-update", "", "print the newest version the maker's server names", 0, 0, false,
         CheckUpdate},
    };
}

}  // namespace kestrova
