/*
 * Decides from the server's version file whether a newer release exists, and renders the answer as
 * an HTML page. ParseRemoteVersion pulls the version text out of the XML and turns any failure
 * into an empty string. IsNewerVersion splits both versions at dots into digit strings without
 * leading zeros and compares them field by field, by length first and then character by character,
 * so fields of any length compare as numbers. BuildUpdateCheckPage uses NamesAVersion to tell a
 * failed fetch from a real answer, then picks one of three texts, each of which LoadText may
 * replace.
 */
#include "core/update/version_check.h"

#include <algorithm>
#include <vector>

#include "core/lang/load_text.h"
#include "core/model/html_text.h"
#include "core/model/text_utils.h"
#include "core/model/xml_document.h"

namespace kestrova {
namespace {

// A field's leading digits without their leading zeros; "" stands for 0. Kept as text so
// that no field is too long to compare.
std::string FieldNumber(std::string_view field) {
    // For example "010b" gives "10", "0" and "00" give "", and "rc1" gives "" because it has no
    // leading digits.
    std::size_t end = 0;
    while (end < field.size() && field[end] >= '0' && field[end] <= '9') {
        ++end;
    }
    std::string_view digits = field.substr(0, end);
    while (!digits.empty() && digits.front() == '0') {
        digits.remove_prefix(1);
    }
    return std::string(digits);
}

std::vector<std::string> VersionFields(std::string_view version) {
    version = Trim(version);
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = version.find('.', start);
        // With no dot left, npos as the length takes the rest of the text. So "1.2." yields "1",
        // "2" and "", and an empty version yields one field "", which counts as 0.
        const std::size_t length = dot == std::string_view::npos ? dot : dot - start;
        fields.push_back(FieldNumber(version.substr(start, length)));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return fields;
}

// <0, 0 or >0 as `a` is smaller than, equal to or larger than `b`; both without leading zeros.
int CompareNumbers(const std::string& a, const std::string& b) {
    // Without leading zeros a longer digit string is the larger number ("10" beats "9"). Strings
    // of equal length compare as numbers when compared character by character, and "" is 0, below
    // any other value.
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return a.compare(b);
}

}  // namespace

std::string VersionFileUrl(const MakerSite& site) {
    return site.PageUrl("/dwnld/version.xml");
}

std::string ParseRemoteVersion(std::string_view versionXml) {
    try {
        XmlDocument document;
        if (!document.LoadMemory(versionXml)) {
            return {};
        }
        // Any failure in loading or in finding the node, thrown or not, gives an empty string,
        // which NamesAVersion later reads as a failed check.
        const XmlNode products = document.Node().SelectSingleNode("Torvanel/Products");
        return products.Attribute("Kestrova").value_or(std::string());
    } catch (...) {
        return {};
    }
}

bool IsNewerVersion(const std::string& remote, const std::string& local) {
    const std::vector<std::string> remoteFields = VersionFields(remote);
    const std::vector<std::string> localFields = VersionFields(local);
    const std::size_t count = std::max(remoteFields.size(), localFields.size());
    // Empty is how FieldNumber writes 0, so the version with fewer fields is padded with zeros:
    // "1.2" and "1.2.0" compare equal, and neither is newer.
    static const std::string zero;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& r = i < remoteFields.size() ? remoteFields[i] : zero;
        const std::string& l = i < localFields.size() ? localFields[i] : zero;
        if (const int order = CompareNumbers(r, l); order != 0) {
            return order > 0;
        }
    }
    return false;
}

bool NamesAVersion(const std::string& remote) {
    return std::any_of(remote.begin(), remote.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string BuildUpdateCheckPage(const std::string& remote, const std::string& local,
                                 const MakerSite& site, const std::string& picture) {
    const bool newer = IsNewerVersion(remote, local);
    // The given picture is escaped because it goes inside the quoted src attribute.
    const std::string image =
        picture.empty() ? site.PageUrl("/images/KestrovaPromote.jpg") : EscapeHtml(picture);
    std::string page = "<html><br><img src=\"" + image + "\"><br><br><h2><u>";
    // This test must come before the newer one. An empty or digitless remote is never newer, so
    // without it a failed fetch would fall into the up-to-date branch.
    if (!NamesAVersion(remote)) {
        // No answer, or one without a version: nothing is known about a newer version, and
        // saying the program is up to date would be a guess.
        page += LoadText(12008, "Die Suche nach neuen Versionen ist fehlgeschlagen");
        page += "</u></h2><hr>";
        page += LoadText(12009,
                         "Der Server war nicht erreichbar oder gab keine gültige Antwort. "
                         "Bitte versuchen Sie es später noch einmal.");
        page += "<br><br>" + LoadText(12002, "Die Version:") + " " + local;
    } else if (newer) {
        const std::string download = site.PageUrl("/Download.html");
        page += LoadText(12004, "Neue Version verfügbar");
        page += "</u></h2><hr><br>";
        page += LoadText(12002, "Die Version:") + " " + local;
        page +=
            "<br><br>" + LoadText(12006, "Aktuelle Version: ") + EscapeHtml(remote) + "<br><br>";
        page += LoadText(12007, "Download: ") + "<a href=\"" + download + "\">" + download + "</a>";
    } else {
        page += LoadText(12001, "Keine neue Version verfügbar");
        page += "</u></h2><hr>";
        page += LoadText(12002, "Die Version:") + " " + local + " ";
        page += LoadText(12003, "ist aktuell.");
    }
    page += "</html>";
    return page;
}

}  // namespace kestrova
