/*
 * Looks an identifier up in two fixed tables of German texts, first the command prompts and then
 * the reading texts, by scanning each from the front, and returns the first text whose key
 * matches. An identifier found in neither table yields an empty view. The texts are string
 * literals with static storage, so every returned view stays valid for the whole run of the
 * program and needs no copy.
 */
#include "core/lang/builtin_texts.h"

#include <utility>

namespace kestrova {
namespace {

// The keys are not in ascending order (57664 and 59393 come before the 328xx block that follows
// them), so the lookup has to scan every entry rather than search by halves. No key appears twice,
// and no key of this table appears in the reading table, so the order of the two scans in
// BuiltinText never changes a result.
constexpr std::pair<long, std::string_view> kCommandPrompts[] = {
    {129, "Blendet das Menü ein oder aus."},
    {130, "Blendet das Navigationsfenster ein oder aus."},
    {32778, "Fügt einen neuen RSS Feed hinzu."},
    {32779, "Fügt eine neue RSS Gruppe hinzu."},
    {32783, "Minimiert bzw. maximiert die Anwendung."},
    {32784, "Aktualisiert die gewählten RSS Feeds."},
    {32787, "Beendet die Anwendung."},
    {32789, "Startet bzw. beendet den Zeitplaner der Anwendung."},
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
    {32880, "Markiert alle Artikel des gewählten Feeds als gelesen."},
    {32881, "Markiert alle Artikel der gewählten Gruppe als gelesen."},
    {32882, "Markiert alle Artikel aller Feeds als gelesen."},
    {32883, "Zeigt den nächsten ungelesenen Artikel, auch im nächsten Feed."},
    {32884, "Zeigt den vorherigen ungelesenen Artikel, auch im vorherigen Feed."},
    {32885, "Aktualisiert alle RSS Feeds."},
    {32886, "Sucht in Titel und Text der Artikel des Feeds."},
    {32887, "Öffnet den Link des gewählten Artikels im Browser."},
    {32888, "Öffnet den Link des gewählten Artikels im Standard Web Browser."},
    {32889, "Zeigt die Liste der Tastenkürzel."},
    {32890, "Zeigt nur die ungelesenen Artikel."},
    {32891, "Lädt in Artikelseiten keine Bilder aus dem Internet."},
};

// Texts of the reading commands and controls.
constexpr std::pair<long, std::string_view> kReadingTexts[] = {
    {26001, "Feed als gelesen markieren"},
    {26002, "Gruppe als gelesen markieren"},
    {26003, "Alle als gelesen markieren"},
    {26004, "Nächster ungelesener Artikel"},
    {26005, "Vorheriger ungelesener Artikel"},
    {26006, "Alle aktualisieren"},
    {26007, "Artikel suchen"},
    {26008, "Artikel-Link öffnen"},
    {26009, "Artikel-Link im externen Browser öffnen"},
    {26010, "Tastenkürzel"},
    {26011, "Nur ungelesene"},
    {26012, "Titel und Text durchsuchen"},
    {26013, "%d Artikel als gelesen markiert."},
    {26014, "Taste"},
    {26015, "Befehl"},
    {26016, "Seite weiter, am Ende nächster ungelesener Artikel"},
    {26017, "Zurück"},
    {26018, "Vorwärts"},
    {26019, "Bilder aus dem Internet sperren"},
    {26020, "Anhang"},
    {26021, "Alle Artikel auswählen"},
};

}  // namespace

// Cost grows with both tables together. For example 26013 is not among the prompts, so the first
// loop runs out and the second returns "%d Artikel als gelesen markiert.", with its %d left for
// the caller to fill in.
std::string_view BuiltinText(long id) {
    for (const auto& [key, text] : kCommandPrompts) {
        if (key == id) {
            return text;
        }
    }
    for (const auto& [key, text] : kReadingTexts) {
        if (key == id) {
            return text;
        }
    }
    // An empty view is the only sign of a missing text; a caller cannot tell it from an entry
    // whose text is empty, though no entry here has one.
    return {};
}

}  // namespace kestrova
