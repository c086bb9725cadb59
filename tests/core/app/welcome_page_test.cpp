/*
 * Checks the HTML welcome page and the maker's site whose addresses it links to. Each test puts
 * the process-wide current language in a known state, builds the page from a MakerSite and a
 * login-start flag, and then compares either the whole string or pieces searched in it.
 * Parameterized cases cover the login-start wording in the built-in German texts and in the
 * shipped English language file, and the addresses the site override accepts or refuses. A refused
 * address must leave the built-in scheme and host in place. The about-box texts fall back to the
 * site's fields unless a language replaces them.
 */
#include "core/app/welcome_page.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/lang/language_file.h"
#include "core/lang/load_text.h"
#include "core/update/maker_site.h"
#include "support/test_support.h"

namespace kestrova {
namespace {

using test::LanguageWithTexts;

// The current language is process-wide: every test starts and ends with the German texts.
class WelcomePageTest : public testing::Test {
  protected:
    void SetUp() override { SetCurrentLanguage(nullptr); }
    // Passing null selects the built-in texts again, so a language set inside a test cannot leak
    // into the test that runs next.
    void TearDown() override { SetCurrentLanguage(nullptr); }
};

TEST_F(WelcomePageTest, ReadsAsBuiltPieceByPieceWithTheGermanTexts) {
    // The whole page is compared as one string, so any change of tag, order, spacing or wording
    // fails here; with the login-start flag true the features list carries the plain autostart
    // item.
    const std::string expected =
        "<html><h2><u>Willkommen bei Kestrova</u></h2><hr>"
        "Kestrova ist ein leistungsstarker RSS News Reader."
        "<h4>Funktionen:</h4><ul>"
        "<li>RSS (0.91, 0.92, 1.0, 2.0), RDF und Atom Feed kompatibel</li>"
        "<li>Integrierter Zeitplaner zur automatischen Aktualisierung</li>"
        "<li>Übersichtliche Gruppierungsmöglichkeiten</li>"
        "<li>Popups zum Informieren über neue Nachrichten</li>"
        "<li>Integrierter Webbrowser zur schnellen Navigation</li>"
        "<li>Autostart Funktion und Erscheinen in der Taskleiste</li>"
        "<li>OPML Import</li>"
        "</ul><h4>Kestrova im Internet:</h4><ul>"
        "<li>Kestrova Webseite: "
        "<a href=\"https://www.kestrova.org\">www.kestrova.org</a></li>"
        "<li>FAQ: "
        "<a href=\"https://www.kestrova.org/faq.html\">www.kestrova.org/FAQ.html</a></li>"
        "</ul></html>";

    // A default-constructed MakerSite gives the built-in secure site, so both links use it.
    EXPECT_EQ(BuildWelcomePage(MakerSite{}, true), expected);
}

TEST_F(WelcomePageTest, LinksPointAtTheConfiguredSite) {
    MakerSite site;
    // ASSERT rather than EXPECT: if the address were refused, the checks below would only be
    // comparing against the built-in host.
    ASSERT_TRUE(ApplyMakerUrl(site, "http://127.0.0.1:8080"));

    const std::string page = BuildWelcomePage(site, true);

    // The href keeps the scheme, while the visible link text is the host alone, port included.
    EXPECT_NE(page.find("<a href=\"http://127.0.0.1:8080\">127.0.0.1:8080</a>"), std::string::npos)
        << page;
    // The target uses the lowercase page name, while the shown text spells it FAQ.html; the test
    // pins both spellings.
    EXPECT_NE(page.find("<a href=\"http://127.0.0.1:8080/faq.html\">127.0.0.1:8080/FAQ.html</a>"),
              std::string::npos)
        << page;
    // No trace of the built-in host may remain, so every link has to be built from the site passed
    // in.
    EXPECT_EQ(page.find("kestrova.org"), std::string::npos) << page;
}

TEST_F(WelcomePageTest, TheLanguageReplacesItsTextsAndLeavesTheOthersGerman) {
    // Only two keys are given: the heading and the FAQ label. Every other text must still come
    // from the German built-in set.
    SetCurrentLanguage(LanguageWithTexts("13001=Welcome to Kestrova\n13014=Questions:\n"));

    const std::string page = BuildWelcomePage(MakerSite{}, true);

    // rfind with start position 0 can only match at the very beginning, so this is a starts-with
    // check on the translated heading.
    EXPECT_EQ(page.rfind("<html><h2><u>Welcome to Kestrova</u></h2><hr>", 0), 0u) << page;
    // The translated label is followed by a space and then the link, the same layout the German
    // FAQ item has.
    EXPECT_NE(page.find("<li>Questions: <a href=\"https://www.kestrova.org/faq.html\">"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<h4>Funktionen:</h4>"), std::string::npos) << page;
    // The German heading must be gone entirely, not merely followed by the translation.
    EXPECT_EQ(page.find("Willkommen"), std::string::npos) << page;
}

// Every link of the page goes to a page the maker's site has: its home and its FAQ page.
TEST_F(WelcomePageTest, EveryLinkGoesToAPageTheSiteHas) {
    MakerSite site;
    ASSERT_TRUE(ApplyMakerUrl(site, "http://127.0.0.1:8080"));
    // The only two targets any href on the page may have.
    const std::set<std::string> pages = {"http://127.0.0.1:8080", "http://127.0.0.1:8080/faq.html"};

    const std::string page = BuildWelcomePage(site, true);

    std::size_t links = 0;
    // Searching again from at + 1 moves past the current match, so each href is visited once and
    // the loop ends when find returns npos.
    for (std::size_t at = page.find("href=\""); at != std::string::npos;
         at = page.find("href=\"", at + 1)) {
        // 6 is the length of the searched text href=", so start points at the first character of
        // the target.
        const std::size_t start = at + 6;
        // The target runs up to the next double quote after start.
        const std::string target = page.substr(start, page.find('"', start) - start);
        EXPECT_TRUE(pages.count(target)) << target;
        ++links;
    }
    // Exactly two links: a third one fails even if it points at an allowed page.
    EXPECT_EQ(links, 2u) << page;
    // The name may not appear anywhere on the page, not even as plain text.
    EXPECT_EQ(page.find("Doku.html"), std::string::npos) << page;
}

TEST_F(WelcomePageTest, TheShippedEnglishLanguageTranslatesTheHeading) {
    auto english = std::make_shared<LanguageFile>();
    // The file is loaded from the source tree's language directory; asserting on Load stops the
    // test if the file is missing or unreadable, instead of silently checking the German page.
    ASSERT_TRUE(english->Load(std::string(KESTROVA_SOURCE_LANGUAGE_DIR) + "en-en.lng"));
    SetCurrentLanguage(english);

    // Only the start of the page is checked; the other shipped translations are left to the
    // login-start cases.
    EXPECT_EQ(BuildWelcomePage(MakerSite{}, true).rfind("<html><h2><u>Welcome to Kestrova</u>", 0),
              0u);
}

// The features list tells of the login start as it is: on, or off and where to switch it on.
struct LoginStartCase {
    // Used by the name generator of the instantiation below, so a failure reads as, for example,
    // GermanOff rather than as an index.
    const char* Name;
    bool On;
    const char* Language;  // "" for the German built-in texts
    // Must appear as an entire list item, because the check wraps it in li tags.
    const char* Shown;
    // A fragment that only the other state's wording contains, so the page cannot show both states
    // at once.
    const char* NotShown;
};

class WelcomePageLoginStartTest : public testing::TestWithParam<LoginStartCase> {
  protected:
    // There is no SetUp here; the test body resets the language itself before choosing one.
    void TearDown() override { SetCurrentLanguage(nullptr); }
};

TEST_P(WelcomePageLoginStartTest, TheFeatureListSaysWhetherItIsOn) {
    const LoginStartCase& c = GetParam();
    SetCurrentLanguage(nullptr);
    // Tests only the first character: an empty Language keeps the built-in German texts.
    if (*c.Language) {
        auto language = std::make_shared<LanguageFile>();
        ASSERT_TRUE(language->Load(std::string(KESTROVA_SOURCE_LANGUAGE_DIR) + c.Language));
        SetCurrentLanguage(language);
    }

    // c.On is the login-start flag; the site is the built-in one, because links are not checked
    // here.
    const std::string page = BuildWelcomePage(MakerSite{}, c.On);

    EXPECT_NE(page.find(std::string("<li>") + c.Shown + "</li>"), std::string::npos) << page;
    EXPECT_EQ(page.find(c.NotShown), std::string::npos) << page;
}

INSTANTIATE_TEST_SUITE_P(
    WelcomePage, WelcomePageLoginStartTest,
    testing::Values(
        LoginStartCase{"GermanOn", true, "", "Autostart Funktion und Erscheinen in der Taskleiste",
                       "zurzeit aus"},
        LoginStartCase{"GermanOff", false, "",
                       "Autostart Funktion (zurzeit aus, in den Einstellungen einzuschalten) und "
                       "Erscheinen in der Taskleiste",
                       "Autostart Funktion und"},
        LoginStartCase{"EnglishOn", true, "en-en.lng",
                       "Starts when you log in and runs in the notification area", "off now"},
        LoginStartCase{"EnglishOff", false, "en-en.lng",
                       "Can start when you log in (off now, switch it on in the settings) and "
                       "runs in the notification area",
                       "Starts when you log in"}),
    [](const testing::TestParamInfo<LoginStartCase>& info) { return info.param.Name; });

// The maker's site: built-in address and the override for tests and local servers.
class MakerSiteTest : public testing::Test {
  protected:
    void SetUp() override { SetCurrentLanguage(nullptr); }
    void TearDown() override { SetCurrentLanguage(nullptr); }
};

TEST_F(MakerSiteTest, TheBuiltInSiteIsTheMakersSecureServer) {
    // A default-constructed site holds the built-in values without reading the environment.
    const MakerSite site;
    EXPECT_EQ(site.Host, "www.kestrova.org");
    EXPECT_EQ(site.Scheme, "https");
    EXPECT_EQ(site.SupportEmail, "support@kestrova.org");
    EXPECT_EQ(site.Notice, "Kestrova ist freie Software für Ihren Desktop.");
    // BaseUrl joins the scheme and host with :// and adds no trailing slash.
    EXPECT_EQ(site.BaseUrl(), "https://www.kestrova.org");
}

TEST_F(MakerSiteTest, PageAddressesAreJoinedToTheBaseWithOneSlash) {
    const MakerSite site;
    // A leading slash on the page is not doubled, a page without one gets one added, and an empty
    // page yields the base followed by a single slash.
    EXPECT_EQ(site.PageUrl("/Download.html"), "https://www.kestrova.org/Download.html");
    EXPECT_EQ(site.PageUrl("images/KestrovaPromote.jpg"),
              "https://www.kestrova.org/images/KestrovaPromote.jpg");
    EXPECT_EQ(site.PageUrl(""), "https://www.kestrova.org/");
}

TEST_F(MakerSiteTest, WithoutTheVariableTheBuiltInSiteIsUsed) {
    // The guard clears kMakerUrlVariable before DefaultMakerSite reads the environment.
    const test::EnvVar unset(kMakerUrlVariable, std::nullopt);
    EXPECT_EQ(DefaultMakerSite().BaseUrl(), "https://www.kestrova.org");
}

TEST_F(MakerSiteTest, TheVariableMovesTheSiteToALocalServer) {
    const test::EnvVar local(kMakerUrlVariable, "http://127.0.0.1:8080");

    const MakerSite site = DefaultMakerSite();

    EXPECT_EQ(site.Scheme, "http");
    // The port stays part of Host; there is no separate port field.
    EXPECT_EQ(site.Host, "127.0.0.1:8080");
    EXPECT_EQ(site.PageUrl("/FAQ.html"), "http://127.0.0.1:8080/FAQ.html");
    // Only the scheme and host move; the support address keeps its built-in value.
    EXPECT_EQ(site.SupportEmail, "support@kestrova.org");
}

TEST_F(MakerSiteTest, AnUnusableVariableLeavesTheBuiltInSite) {
    // An ftp address is refused, and DefaultMakerSite falls back to the built-in site rather than
    // failing.
    const test::EnvVar bad(kMakerUrlVariable, "ftp://127.0.0.1:2121");
    EXPECT_EQ(DefaultMakerSite().BaseUrl(), "https://www.kestrova.org");
}

// Addresses the override accepts, with the scheme and host they give (the instantiation
// carries the MakerSite name, so these run with the other tests of the site).
struct AcceptedUrl {
    const char* Url;
    const char* Scheme;
    // The host as stored: its case is kept, as are a port and IPv6 brackets, while a single
    // trailing slash and surrounding whitespace are dropped.
    const char* Host;
};

class AcceptedMakerUrlTest : public testing::TestWithParam<AcceptedUrl> {};

TEST_P(AcceptedMakerUrlTest, GivesSchemeAndHost) {
    MakerSite site;
    ASSERT_TRUE(ApplyMakerUrl(site, GetParam().Url)) << GetParam().Url;
    // The scheme is compared and stored in lowercase even when it is given in uppercase, while the
    // host keeps its case.
    EXPECT_EQ(site.Scheme, GetParam().Scheme);
    EXPECT_EQ(site.Host, GetParam().Host);
}

// The cases include the highest port, 65535, leading and trailing whitespace with a newline, and
// bracketed IPv6 hosts with and without a port.
INSTANTIATE_TEST_SUITE_P(
    MakerSite, AcceptedMakerUrlTest,
    testing::Values(AcceptedUrl{"http://127.0.0.1:8080", "http", "127.0.0.1:8080"},
                    AcceptedUrl{"http://localhost", "http", "localhost"},
                    AcceptedUrl{"https://mirror.example.org/", "https", "mirror.example.org"},
                    AcceptedUrl{"HTTPS://Example.ORG", "https", "Example.ORG"},
                    AcceptedUrl{"  http://127.0.0.1:65535\n", "http", "127.0.0.1:65535"},
                    AcceptedUrl{"http://[::1]:8080", "http", "[::1]:8080"},
                    AcceptedUrl{"http://[::1]", "http", "[::1]"}));

class RefusedMakerUrlTest : public testing::TestWithParam<const char*> {};

TEST_P(RefusedMakerUrlTest, LeavesTheSiteUnchanged) {
    MakerSite site;
    // EXPECT_FALSE so that the unchanged-site checks still run and show what a wrongly accepted
    // address did to the site.
    EXPECT_FALSE(ApplyMakerUrl(site, GetParam())) << GetParam();
    EXPECT_EQ(site.Scheme, "https");
    EXPECT_EQ(site.Host, "www.kestrova.org");
}

// Refused cases: no scheme, any scheme other than http or https, an empty host, an empty, zero,
// over-range or non-numeric port, user info, any path, query or fragment beyond a single trailing
// slash, spaces or quotes, broken IPv6 brackets, and a host starting with a hyphen or a dot.
INSTANTIATE_TEST_SUITE_P(
    MakerSite, RefusedMakerUrlTest,
    testing::Values("", "127.0.0.1:8080", "ftp://example.org", "file:///etc/passwd",
                    "javascript://x", "http://", "http:///Download.html", "http://:8080",
                    "http://host:", "http://host:0", "http://host:65536", "http://host:80a",
                    "http://user@host", "http://host/path", "http://host//", "http://host?q=1",
                    "http://host#top", "http://ho st", "http://host\"><script>", "http://[::1",
                    "http://[]", "http://[::1]x", "http://-host", "http://.host"));

TEST_F(MakerSiteTest, AboutBoxTextsDefaultToTheSite) {
    MakerSite site;
    // The fields are set directly, bypassing ApplyMakerUrl, so the about-box helpers are tested on
    // arbitrary values.
    site.Host = "mirror.example.org";
    site.SupportEmail = "help@example.org";
    site.Notice = "Ein Hinweis.";

    // With the built-in language, each of the three texts is the matching site field unchanged.
    EXPECT_EQ(MakerHostText(site), "mirror.example.org");
    EXPECT_EQ(MakerEmailText(site), "help@example.org");
    EXPECT_EQ(MakerNoticeText(site), "Ein Hinweis.");
}

TEST_F(MakerSiteTest, ALanguageMayReplaceTheAboutBoxTexts) {
    // The language replaces only the host and notice texts; it has no entry for the email, so that
    // one must come from the site.
    SetCurrentLanguage(LanguageWithTexts("11004=www.example.net\n15004=Thank you.\n"));
    const MakerSite site;

    EXPECT_EQ(MakerHostText(site), "www.example.net");
    EXPECT_EQ(MakerEmailText(site), "support@kestrova.org");
    EXPECT_EQ(MakerNoticeText(site), "Thank you.");
}

}  // namespace
}  // namespace kestrova
