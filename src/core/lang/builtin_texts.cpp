#include "core/lang/builtin_texts.h"

#include <utility>

namespace kestrova {
namespace {

constexpr std::pair<long, std::string_view> kCommandPrompts[] = {
    {129, "Blendet das Menü ein oder aus."},
    {130, "Blendet das Navigationsfenster ein oder aus."},
    {32778, "Fügt einen neuen RSS Feed hinzu."},
    {32779, "Fügt eine neue RSS Gruppe hinzu."},
    {32783, "Minimiert bzw. Maximiert die Anwendung."},
    {32784, "Aktualisiert die gewählten RSS Feeds."},
    {32787, "Beendet die Anwendung."},
    {32789, "Startet bzw. Beendet den Zeitplaner der Anwendung."},
    {32808, "Markiert den gewählten Artikel als ungelesen."},
    {32809, "Markiert den gewählten Artikel als gelesen."},
    {32810, "Löscht den aktuell gewählten Artikel."},
    {32820, "Importiert eine OPML Datei als neue Gruppe."},
    {32821, "Speichert alle Gruppen und Feeds in einer OPML Datei."},
    {32822, "Löscht Cookies, Anmeldungen und zwischengespeicherte Seiten des Browsers."},
    {32833, "Zeigt die vorherige Webseite an."},
    {32835, "Beendet den Ladevorgang."},
    {32836, "Aktualisiert die dargestellte Webseite."},
    {32837, "Zeigt die Startseite an."},
    {32838, "Öffnet die Standard Suchseite."},
    {32839, "Druckt die aktuell angezeigte Webseite."},
    {32841, "Öffnet die aktuell angezeigte Webseite im Standard Web Browser."},
    {32844, "Öffnet die Hilfe Webseite."},
    {32845, "Öffnet die Support Webseite."},
    {32846, "Sucht nach verfügbaren neuen Versionen."},
    {32855, "Löscht eine Gruppe bzw. einen Feed."},
    {32856, "Zeigt die nächste Webseite an."},
    {57664, "Zeigt Programm-, Versions- und Copyrightinformationen an."},
    {59393, "Blendet die Statusleiste ein oder aus."},
};

}  // namespace

std::string_view BuiltinText(long id) {
    for (const auto& [key, text] : kCommandPrompts) {
        if (key == id) {
            return text;
        }
    }
    return {};
}

}  // namespace kestrova
