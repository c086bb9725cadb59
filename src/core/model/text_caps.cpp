#include "core/model/text_caps.h"

#include "core/model/subscription_model.h"
#include "core/model/utf8.h"

namespace kestrova {

std::string CleanName(std::string_view name) {
    const std::string valid = SanitizeXmlText(name);
    std::string clean;
    clean.reserve(valid.size());
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto byte = static_cast<unsigned char>(valid[i]);
        if (byte < 0x20 || byte == 0x7F) {
            continue;
        }
        // U+0080 to U+009F, the C1 controls, are 0xC2 0x80 to 0xC2 0x9F.
        if (byte == 0xC2 && i + 1 < valid.size() &&
            static_cast<unsigned char>(valid[i + 1]) <= 0x9F) {
            ++i;
            continue;
        }
        clean += valid[i];
    }
    CapText(clean, kMaxNameBytes);
    return clean;
}

void CapText(std::string& text, std::size_t maxBytes) {
    text.resize(Utf8FittingBytes(text, maxBytes));
}

void CapArticleFields(CRSSFeed& article) {
    // What the store file cannot hold (a control character decoded from a feed's markup) is
    // left out here already: the article in memory is then the one that is saved and read
    // back, and the next update finds it again.
    for (std::string* field : {&article.Description, &article.Title, &article.Autor, &article.Date,
                               &article.Link, &article.Image, &article.Guid, &article.PullTime}) {
        if (!IsCleanXmlText(*field)) {
            *field = SanitizeXmlText(*field);
        }
    }
    CapText(article.Description, kMaxLongTextBytes);
    for (std::string* field : {&article.Title, &article.Autor, &article.Date, &article.Link,
                               &article.Image, &article.Guid, &article.PullTime}) {
        CapText(*field, kMaxShortTextBytes);
    }
}

}  // namespace kestrova
