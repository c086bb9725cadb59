#include "core/app/welcome_page.h"

#include "core/lang/load_text.h"

namespace kestrova {
namespace {

std::string Link(const std::string& url, const std::string& text) {
    return "<a href=\"" + url + "\">" + text + "</a>";
}

}  // namespace

std::string BuildWelcomePage(const MakerSite& site, bool loginStartOn) {
    std::string page = "<html><h2><u>";
    page += LoadText(13001, "Willkommen bei Kestrova");
    page += "</u></h2><hr>";
    page += LoadText(13002, "Kestrova ist ein leistungsstarker RSS News Reader.");
    page += "<h4>";
    page += LoadText(13003, "Funktionen:");
    page += "</h4><ul><li>";
    page += LoadText(13004, "RSS (0.91, 0.92, 1.0, 2.0), RDF und Atom Feed kompatibel");
    page += "</li><li>";
    page += LoadText(13005, "Integrierter Zeitplaner zur automatischen Aktualisierung");
    page += "</li><li>";
    page += LoadText(13006, "Übersichtliche Gruppierungsmöglichkeiten");
    page += "</li><li>";
    page += LoadText(13007, "Popups zum Informieren über neue Nachrichten");
    page += "</li><li>";
    page += LoadText(13008, "Integrierter Webbrowser zur schnellen Navigation");
    page += "</li><li>";
    page += loginStartOn ? LoadText(13009, "Autostart Funktion und Erscheinen in der Taskleiste")
                         : LoadText(21200,
                                    "Autostart Funktion (zurzeit aus, in den Einstellungen "
                                    "einzuschalten) und Erscheinen in der Taskleiste");
    page += "</li><li>";
    page += LoadText(13010, "OPML Import");
    page += "</li></ul><h4>";
    page += LoadText(13011, "Kestrova im Internet:");
    page += "</h4><ul><li>";
    page += LoadText(13012, "Kestrova Webseite:");
    page += " " + Link(site.BaseUrl(), site.Host);
    page += "</li><li>";
    // No documentation link: the maker's site has no documentation page, and a link that
    // ends in "not found" helps nobody. The FAQ and the help command are the documentation.
    page += LoadText(13014, "FAQ:");
    // The link goes to the lower-case page and the help command to "/FAQ.html": the maker's
    // site keeps both names, so neither address may change.
    page += " " + Link(site.PageUrl("/faq.html"), site.Host + "/FAQ.html");
    page += "</li></ul></html>";
    return page;
}

}  // namespace kestrova
