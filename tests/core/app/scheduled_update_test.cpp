#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "core/app/app_core.h"
#include "support/http_test_server.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using namespace std::chrono_literals;

// A scheduler tick that falls into a running update is not lost: the all-groups run it asks
// for follows right after, so a feed the running update does not cover is fetched at once.
TEST(ScheduledUpdateTest, ATickDuringARunIsFetchedRightAfterIt) {
    test::TempDir data;
    test::TempDir runtime;
    test::EnvVar runtimeVariable{"XDG_RUNTIME_DIR", runtime.Path()};
    test::HttpTestServer server;
    // Shared with the server's handler, which may outlive a test that failed early.
    auto release = std::make_shared<std::atomic<bool>>(false);
    server.Handle(
        "/slow", [&server, release](const httplib::Request&, httplib::Response& response) {
            while (!release->load() && server.Pause(5ms)) {
            }
            response.set_content("<rss version='2.0'><channel/></rss>", "application/xml");
        });
    server.Serve("/other", 200,
                 "<rss version='2.0'><channel><item><title>Eins</title></item></channel></rss>");

    CAppCore app;
    auto ticked = std::make_shared<std::atomic<bool>>(false);
    StartupOptions options;
    options.DataDirectory = data.Path();
    options.LanguageFolder = data.Path();
    // Asked right before every tick.
    options.OnlineTest = [ticked] {
        *ticked = true;
        return true;
    };
    ASSERT_EQ(app.Start(options), StartupResult::Started);
    app.Store.AddFeed(0, server.Url("/slow"), "Slow");
    app.Store.AddFeed(0, server.Url("/other"), "Other");

    ASSERT_EQ(app.Runner.Request(UpdateRequest::FeedRun(0, 0)), RequestOutcome::Started);
    while (server.RequestCount("/slow") < 1) {
        std::this_thread::sleep_for(1ms);
    }
    app.SetScheduler(true);  // the first tick comes at once
    while (!ticked->load()) {
        std::this_thread::sleep_for(1ms);
    }
    app.SetScheduler(false);  // returns once the tick has been handed over
    EXPECT_TRUE(app.Runner.Running());
    *release = true;
    app.Runner.Wait();

    EXPECT_EQ(server.RequestCount("/slow"), 2);
    EXPECT_EQ(server.RequestCount("/other"), 1);
    EXPECT_EQ(app.Store.Group(0).Feed(1).Unread, 1u);
}

}  // namespace
}  // namespace kestrova
