/*
 * Checks where the browser's storage and cache folders sit under a data directory, and that
 * removing browser data takes two steps. RequestBrowserDataRemoval only records the request. A
 * later RemoveBrowserDataIfRequested deletes the whole browser folder, leaves other files such as
 * the configuration in place, and returns true once per request.
 */
#include "core/app/browser_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/model/file_utils.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::TempDir;
using test::WriteTextFile;

TEST(BrowserDataTest, LivesInTheDataDirectory) {
    EXPECT_EQ(BrowserStorageDirectory("/data/"), "/data/browser/storage/");
    EXPECT_EQ(BrowserCacheDirectory("/data/"), "/data/browser/cache/");
}

TEST(BrowserDataTest, ARequestedRemovalTakesTheWholeBrowserFolderAtTheNextStartOnly) {
    TempDir data;
    std::filesystem::create_directories(BrowserStorageDirectory(data.Path()) + "Local Storage");
    WriteTextFile(BrowserStorageDirectory(data.Path()) + "Cookies", "session");
    WriteTextFile(data.File("Kestrova.config"), "<Kestrova/>");

    EXPECT_FALSE(RemoveBrowserDataIfRequested(data.Path()));  // nothing was asked
    EXPECT_TRUE(FileExists(BrowserStorageDirectory(data.Path()) + "Cookies"));

    // The request alone deletes nothing; the cookie file survives until the next removal call.
    ASSERT_TRUE(RequestBrowserDataRemoval(data.Path()));
    EXPECT_TRUE(FileExists(BrowserStorageDirectory(data.Path()) + "Cookies"));
    EXPECT_TRUE(RemoveBrowserDataIfRequested(data.Path()));
    EXPECT_FALSE(FileExists(data.File("browser")));
    EXPECT_TRUE(FileExists(data.File("Kestrova.config")));    // nothing else goes
    EXPECT_FALSE(RemoveBrowserDataIfRequested(data.Path()));  // once only
}

}  // namespace
}  // namespace kestrova
