/*
 * Downloads the site's version file with a one-megabyte cap, a time-out and a user agent carrying
 * this program's version. It returns ParseRemoteVersion's result, or an empty string for any
 * download status but Ok.
 */
#include "core/update/version_fetch.h"

#include "core/fetch/http_download.h"
#include "core/model/version.h"
#include "core/update/version_check.h"

namespace kestrova {

std::string FetchRemoteVersion(const MakerSite& site, int timeOutSeconds) {
    DownloadOptions options;
    options.TimeOutSeconds = timeOutSeconds;
    options.MaxBytes = 1024 * 1024;  // a version file is a few bytes
    options.UserAgent = std::string("Kestrova/") + kVersion;
    std::string body;
    if (DownloadToString(VersionFileUrl(site), &body, options).Status != DownloadStatus::Ok) {
        return {};
    }
    return ParseRemoteVersion(body);
}

}  // namespace kestrova
