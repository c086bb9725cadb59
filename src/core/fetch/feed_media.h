#pragma once

#include <string>
#include <vector>

#include "core/model/xml_document.h"

// Media RSS (media:group, media:title, media:description, media:thumbnail, media:content):
// video sites give an entry's whole text there and nothing in the usual elements.
namespace kestrova {

struct MediaFields {
    std::string Title;
    std::string DescriptionHtml;
    std::string Thumbnail;  // the first one, resolved
    struct Object {
        std::string Url;  // resolved
        bool Video = false;
    };
    std::vector<Object> Pictures;  // media:content of images and videos
};

// Reads a media:group, media:content or one of their children into `media`; `name` is the
// element's name as the parser compares it ("media:group"). False for any other element.
bool ReadMediaElement(const XmlNode& element, const std::string& name, MediaFields& media);

// The text of an article that has no other: the picture or video, then the description.
// `articleTitle` is the article's own title: a media title that repeats it is left out.
std::string MediaHtml(const MediaFields& media, const std::string& articleTitle);

}  // namespace kestrova
