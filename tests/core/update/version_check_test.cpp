/*
 * Tests the update check in two steps: ParseRemoteVersion takes the version text from a fetched
 * version file, and BuildUpdateCheckPage turns that text, this program's kVersion and a MakerSite
 * into one of three HTML pages. An empty or digitless remote version gives the check-failed page,
 * a later one the new-version page, and any other the no-update page. IsNewerVersion decides which
 * version is later, field by field. Pages are compared whole where their text is fixed, and tests
 * that install a language rely on the fixture to bring the German texts back.
 */
#include "core/update/version_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/app/app_core.h"
#include "core/lang/language_file.h"
#include "core/lang/load_text.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

// Reads a file from the update folder of the test data, so each parameter case names only a file.
std::string VersionFile(const std::string& name) {
    return test::ReadTextFile(test::DataFile("update/" + name));
}

// The two pages as they read with the German texts, the built-in site and this program's
// version, written out piece by piece.
const std::string kNoUpdatePage =
    "<html>"
    "<br>"
    "<img src=\"https://www.kestrova.org/images/KestrovaPromote.jpg\">"
    "<br><br><h2><u>"
    "Keine neue Version verfügbar"
    "</u></h2><hr>"
    "Die Version:"
    " 0.9.8.1075 "
    "ist aktuell."
    "</html>";

// Shown for an empty remote version; unlike the no-update page, the version comes after a line
// break and no closing phrase follows it.
const std::string kCheckFailedPage =
    "<html>"
    "<br>"
    "<img src=\"https://www.kestrova.org/images/KestrovaPromote.jpg\">"
    "<br><br><h2><u>"
    "Die Suche nach neuen Versionen ist fehlgeschlagen"
    "</u></h2><hr>"
    "Der Server war nicht erreichbar oder gab keine gültige Antwort. Bitte versuchen Sie es "
    "später noch einmal."
    "<br><br>Die Version:"
    " 0.9.8.1075"
    "</html>";

// Expected whole for remote 0.9.8.1076: the local and the remote version each get their own line,
// and the download link follows them.
const std::string kNewVersionPageFor1076 =
    "<html>"
    "<br>"
    "<img src=\"https://www.kestrova.org/images/KestrovaPromote.jpg\">"
    "<br><br><h2><u>"
    "Neue Version verfügbar"
    "</u></h2><hr><br>"
    "Die Version:"
    " 0.9.8.1075"
    "<br><br>Aktuelle Version: 0.9.8.1076<br><br>"
    "Download: <a href=\"https://www.kestrova.org/Download.html\">"
    "https://www.kestrova.org/Download.html</a>"
    "</html>";

// The current language is process-wide: every test starts and ends with the German texts.
class VersionCheckTest : public testing::Test {
  protected:
    // Resetting in SetUp as well as in TearDown keeps the German expectations valid even if a test
    // elsewhere left another language installed.
    void SetUp() override { SetCurrentLanguage(nullptr); }
    void TearDown() override { SetCurrentLanguage(nullptr); }

    // A default-built site; the expected pages spell out its picture and download addresses.
    const MakerSite site;
};

// What a version file gives, and which page the program then shows.
enum class Page { NoUpdate, NewVersion, CheckFailed };

// Name becomes the suffix of the test name. Remote is what ParseRemoteVersion must return for
// Fixture, and Shown is the page expected for that remote version against kVersion.
struct VersionFileCase {
    const char* Name;
    const char* Fixture;
    const char* Remote;
    Page Shown;
};

class VersionFileTest : public VersionCheckTest,
                        public testing::WithParamInterface<VersionFileCase> {};

TEST_P(VersionFileTest, GivesTheVersionAndThePage) {
    const std::string remote = ParseRemoteVersion(VersionFile(GetParam().Fixture));
    EXPECT_EQ(remote, GetParam().Remote);

    // An empty Remote from a broken file goes straight into the page, so every parse failure here
    // must end on the check-failed page.
    const std::string page = BuildUpdateCheckPage(remote, kVersion, site);
    if (GetParam().Shown == Page::CheckFailed) {
        EXPECT_EQ(page, kCheckFailedPage);
    } else if (GetParam().Shown == Page::NewVersion) {
        // Only fragments are checked, because the page also prints the remote version, which
        // differs from case to case.
        EXPECT_NE(page.find("<u>Neue Version verfügbar</u>"), std::string::npos) << page;
        EXPECT_NE(page.find("Download: <a href=\"https://www.kestrova.org/Download.html\">"),
                  std::string::npos)
            << page;
    } else {
        EXPECT_EQ(page, kNoUpdatePage);
    }
}

// The name lambda makes each case appear under its Name, as in
// Files/VersionFileTest.GivesTheVersionAndThePage/SameVersion.
INSTANTIATE_TEST_SUITE_P(
    Files, VersionFileTest,
    testing::Values(
        VersionFileCase{"SameVersion", "version_same_as_program.xml", "0.9.8.1075", Page::NoUpdate},
        VersionFileCase{"OneBuildLater", "version_one_build_later.xml", "0.9.8.1076",
                        Page::NewVersion},
        // Field by field 10 is more than 8, although 9101 is less than 981075.
        VersionFileCase{"TwoDigitMinorField", "version_two_digit_minor_field.xml", "0.9.10.1",
                        Page::NewVersion},
        VersionFileCase{"NoDigits", "version_without_digits.xml", "bald", Page::CheckFailed},
        VersionFileCase{"Markup", "version_with_markup.xml", "9.0<script>alert(\"x\")</script>&'",
                        Page::NewVersion},
        VersionFileCase{"NoProductsElement", "version_without_products.xml", "", Page::CheckFailed},
        VersionFileCase{"NoKestrovaAttribute", "version_without_kestrova_attribute.xml", "",
                        Page::CheckFailed},
        // Only the first Products element is read.
        VersionFileCase{"AttributeOnlyOnTheSecondProducts", "version_in_second_products_only.xml",
                        "", Page::CheckFailed},
        VersionFileCase{"OtherRootElement", "version_under_other_root.xml", "", Page::CheckFailed},
        VersionFileCase{"NotWellFormed", "version_not_well_formed.xml", "", Page::CheckFailed},
        VersionFileCase{"OtherElementsAndAttributes", "version_with_other_products.xml",
                        "0.9.8.1080", Page::NewVersion}),
    [](const testing::TestParamInfo<VersionFileCase>& info) { return info.param.Name; });

// An empty body and an HTML error page in place of the version file both give an empty version,
// which BuildUpdateCheckPage then shows as a failed check.
TEST_F(VersionCheckTest, NothingFetchedGivesNoVersion) {
    EXPECT_EQ(ParseRemoteVersion(""), "");
    EXPECT_EQ(ParseRemoteVersion("<html><body>Not Found</body></html>"), "");
}

TEST_F(VersionCheckTest, TheNoUpdatePageReadsAsBuiltPieceByPiece) {
    EXPECT_EQ(BuildUpdateCheckPage("0.9.8.1075", kVersion, site), kNoUpdatePage);
}

// No network, a time-out or a bad answer: the page says the check failed, never that the
// program is up to date.
TEST_F(VersionCheckTest, AFailedFetchShowsTheCheckFailedPage) {
    EXPECT_EQ(BuildUpdateCheckPage("", kVersion, site), kCheckFailedPage);
}

TEST_F(VersionCheckTest, AnOlderVersionOnTheServerShowsTheNoUpdatePage) {
    // An older server version counts as no update, not as a failure: 0.9.7 loses to 0.9.8 in the
    // third field.
    EXPECT_EQ(BuildUpdateCheckPage("0.9.7.2000", kVersion, site), kNoUpdatePage);
}

TEST_F(VersionCheckTest, TheNewVersionPageReadsAsBuiltPieceByPiece) {
    EXPECT_EQ(BuildUpdateCheckPage("0.9.8.1076", kVersion, site), kNewVersionPageFor1076);
}

// The remote text is escaped where it is printed: < > " & and ' become &lt; &gt; &quot; &amp; and
// &#39;, so the injected script tag never appears as markup.
TEST_F(VersionCheckTest, AVersionFromTheServerCannotAddMarkupToThePage) {
    const std::string page =
        BuildUpdateCheckPage("9.0<script>alert(\"x\")</script>&'", kVersion, site);

    EXPECT_EQ(page.find("<script>"), std::string::npos) << page;
    EXPECT_NE(page.find("Aktuelle Version: "
                        "9.0&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&amp;&#39;<br><br>"),
              std::string::npos)
        << page;
}

// ApplyMakerUrl sets the site's base address; the picture is then taken from its images folder,
// and the download link, which ends the page, points at Download.html under it.
TEST_F(VersionCheckTest, PictureAndDownloadLinkPointAtTheConfiguredSite) {
    MakerSite local;
    ASSERT_TRUE(ApplyMakerUrl(local, "http://127.0.0.1:8080"));

    const std::string page = BuildUpdateCheckPage("1.0", kVersion, local);

    EXPECT_NE(page.find("<img src=\"http://127.0.0.1:8080/images/KestrovaPromote.jpg\">"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("Download: <a href=\"http://127.0.0.1:8080/Download.html\">"
                        "http://127.0.0.1:8080/Download.html</a></html>"),
              std::string::npos)
        << page;
}

// The fourth argument replaces the remote picture address and is escaped like any other text, its
// quote becoming &quot;. The rfind at position 0 tests that the page starts with this prefix.
TEST_F(VersionCheckTest, APictureOfTheProgramsOwnTakesThePlaceOfTheRemoteOne) {
    const std::string page = BuildUpdateCheckPage("", kVersion, site, "data:image/png;base64,A\"B");
    EXPECT_EQ(page.rfind("<html><br><img src=\"data:image/png;base64,A&quot;B\"><br><br>", 0), 0u)
        << page;
    EXPECT_EQ(page.find("KestrovaPromote"), std::string::npos) << page;
}

TEST_F(VersionCheckTest, TheVersionFileLiesInTheDownloadFolderOfTheSite) {
    EXPECT_EQ(VersionFileUrl(site), "https://www.kestrova.org/dwnld/version.xml");
    MakerSite local;
    ASSERT_TRUE(ApplyMakerUrl(local, "http://127.0.0.1:8080"));
    EXPECT_EQ(VersionFileUrl(local), "http://127.0.0.1:8080/dwnld/version.xml");
}

// A minimal language file: the header, ten empty sections, then texts 12001 to 12003, which
// replace the heading, the label before the version and the closing phrase of the no-update page.
TEST_F(VersionCheckTest, TheLanguageReplacesThePageTexts) {
    std::string content =
        "language=Test\nlanguagelocal=Test\nlanguageid=0409\n\n; 5\n; 6\n; 7\n; 8\n";
    for (int section = 0; section < 10; ++section) {
        content += "[kestrova::s" + std::to_string(section) + "]\n";
    }
    content +=
        "[kestrova::texts]\n12001=No new version available\n12002=Your version:\n"
        "12003=is up to date.\n";
    auto language = std::make_shared<LanguageFile>();
    language->Parse(content, "test.lng");
    SetCurrentLanguage(language);

    // Passing kVersion as both versions selects the no-update page, whose three texts the language
    // above replaces.
    const std::string page = BuildUpdateCheckPage(kVersion, kVersion, site);

    EXPECT_NE(page.find("<u>No new version available</u></h2><hr>"
                        "Your version: 0.9.8.1075 is up to date.</html>"),
              std::string::npos)
        << page;
}

// Which of two versions is later.
struct VersionOrder {
    // Remote and Local are passed to IsNewerVersion in that order; Newer is true only when Remote
    // is strictly later.
    const char* Remote;
    const char* Local;
    bool Newer;
};

class IsNewerVersionTest : public testing::TestWithParam<VersionOrder> {};

TEST_P(IsNewerVersionTest, ComparesFieldByFieldAsNumbers) {
    EXPECT_EQ(IsNewerVersion(GetParam().Remote, GetParam().Local), GetParam().Newer)
        << "remote " << GetParam().Remote << ", local " << GetParam().Local;
}

// Without a name generator the cases are numbered in order. As a trace, 0.9.8rc2.1075 against
// 0.9.8.1075 reads the field 8rc2 as 8, then 1075 equals 1075, so no field is later and the result
// is false.
INSTANTIATE_TEST_SUITE_P(
    Versions, IsNewerVersionTest,
    testing::Values(
        VersionOrder{"0.9.8.1075", "0.9.8.1075", false},
        VersionOrder{"0.9.8.1076", "0.9.8.1075", true},
        VersionOrder{"0.9.8.1074", "0.9.8.1075", false},
        VersionOrder{"0.9.10.1", "0.9.8.1075", true}, VersionOrder{"0.9.8.1075", "0.9.10.1", false},
        VersionOrder{"1.0", "0.9.8.1075", true}, VersionOrder{"0.10", "0.9.8.1075", true},
        VersionOrder{"0.9.9", "0.9.8.1075", true}, VersionOrder{"0.9.8", "0.9.8.1075", false},
        // Missing fields count as 0.
        VersionOrder{"0.9.8.1075.0", "0.9.8.1075", false},
        VersionOrder{"0.9.8.1075.1", "0.9.8.1075", true}, VersionOrder{"1", "1.0.0.0", false},
        // Leading zeros do not make a field larger.
        VersionOrder{"0.9.08.01075", "0.9.8.1075", false},
        VersionOrder{"0.9.8.01076", "0.9.8.1075", true},
        // A field's number is its leading digits.
        VersionOrder{"0.9.9beta", "0.9.8.1075", true},
        VersionOrder{"0.9.8rc2.1075", "0.9.8.1075", false},
        VersionOrder{"0.9.x.9999", "0.9.8.1075", false},
        // A failed fetch or a text without digits is never later.
        VersionOrder{"", "0.9.8.1075", false}, VersionOrder{"bald", "0.9.8.1075", false},
        VersionOrder{"...", "0.9.8.1075", false}, VersionOrder{"", "", false},
        // Blanks around the whole version are ignored.
        VersionOrder{" 0.9.8.1076\n", "0.9.8.1075", true},
        // Fields too long for any integer type still compare.
        VersionOrder{"0.9.8.99999999999999999999999", "0.9.8.1075", true},
        VersionOrder{"0.9.8.99999999999999999999998", "0.9.8.99999999999999999999999", false}));

}  // namespace
}  // namespace kestrova
