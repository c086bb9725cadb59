/*
 * Reads a feed saved on disk. It first checks that the path is a regular file no larger than a
 * download may be, then parses the bytes as a download would and takes the feed's title. Only when
 * both succeed does it look for the address the document gives for itself, which may stay empty.
 */
#include "core/fetch/local_feed_file.h"

#include <filesystem>
#include <system_error>

#include "core/fetch/feed_discovery.h"
#include "core/fetch/feed_document.h"
#include "core/fetch/http_download.h"
#include "core/fetch/url_check.h"
#include "core/lang/text_format.h"
#include "core/model/file_utils.h"
#include "core/model/text_utils.h"

namespace kestrova {
namespace {

constexpr const char* kAtomNamespace = "http://www.w3.org/2005/Atom";

// The rel="self" address among the Atom links right below `parent`.
std::string SelfAddress(const XmlNode& parent) {
    // Only direct children are walked. A candidate whose trimmed href fails IsValidFeedUrl is
    // skipped, so a later valid self link still wins.
    for (XmlNode node = parent.FirstChild(); node; node = node.NextSibling()) {
        if (node.Type() != XmlNodeType::Element || node.LocalName() != "link" ||
            node.NamespaceUri() != kAtomNamespace ||
            AsciiLower(node.Attribute("rel").value_or("")) != "self") {
            continue;
        }
        const std::string href(Trim(node.Attribute("href").value_or("")));
        if (IsValidFeedUrl(href)) {
            return href;
        }
    }
    return {};
}

std::string OwnAddressOf(const std::string& bytes) {
    const FeedDocument read = LoadFeedDocument(bytes, {}, {});
    const XmlNode root = read.Document.RootElement();
    if (!root) {
        return {};
    }
    if (std::string own = SelfAddress(root); !own.empty()) {
        return own;
    }
    // A root-level self link, as in Atom, comes first. Otherwise only the first channel element is
    // searched, and its answer is returned even when empty.
    for (XmlNode node = root.FirstChild(); node; node = node.NextSibling()) {
        if (node.Type() == XmlNodeType::Element && node.LocalName() == "channel") {
            return SelfAddress(node);
        }
    }
    return {};
}

}  // namespace

LocalFeedFile ReadLocalFeedFile(const std::string& path, std::time_t now) {
    LocalFeedFile file;
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(path, error);
    const std::uintmax_t size = regular ? std::filesystem::file_size(path, error) : 0;
    std::string bytes;
    // A missing path, a stat error, an oversized file and a failed read all give the same message.
    if (!regular || error || size > DownloadOptions().MaxBytes || !ReadWholeFile(path, &bytes)) {
        file.Reason = FormatLoadedText(21410, "Die Datei %s lässt sich nicht lesen.", {path});
        return file;
    }
    file.Reading = ReadFeedBytes(bytes, {}, {}, now);
    const std::optional<std::string> title = FeedTitleOf(bytes);
    if (!file.Reading.Ok || !title) {
        file.Reason = FormatLoadedText(21411, "Die Datei %s ist kein Feed (%s).",
                                       {path, file.Reading.Ok ? "no feed" : file.Reading.Reason});
        return file;
    }
    file.Ok = true;
    file.Title = *title;
    file.OwnAddress = OwnAddressOf(bytes);
    return file;
}

}  // namespace kestrova
