#pragma once

#include <string>
#include <string_view>

#include "core/update/maker_site.h"

namespace kestrova {

// The address of the version file on the maker's server.
std::string VersionFileUrl(const MakerSite& site);

// The newest version named by a version file: the "Kestrova" attribute of the first
// Torvanel/Products element. Empty when the text is not well-formed XML or the element or
// the attribute is missing.
std::string ParseRemoteVersion(std::string_view versionXml);

// Whether `remote` names a later version than `local`. Versions compare field by field as
// numbers ("0.9.10.1" is later than "0.9.8.1075"); a missing field counts as 0 and a field's
// number is its leading digits, so text without digits never names a later version.
bool IsNewerVersion(const std::string& remote, const std::string& local);

// True when `remote` names a version at all (has a digit); a failed fetch gives "".
bool NamesAVersion(const std::string& remote);

// The page that answers the update check: "the check failed" when `remote` names no version
// (no network, a time-out, an answer without one), "new version available" with both
// versions and the download link when `remote` is newer than `local`, "no new version"
// otherwise. `remote` comes from the network and is HTML-escaped on the page. The picture on
// top is the maker's promotion picture, or `picture` (an address) when one is given.
std::string BuildUpdateCheckPage(const std::string& remote, const std::string& local,
                                 const MakerSite& site, const std::string& picture = {});

}  // namespace kestrova
