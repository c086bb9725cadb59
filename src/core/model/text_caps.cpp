#include "core/model/text_caps.h"

#include "core/model/subscription_model.h"

namespace kestrova {

void CapText(std::string& text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return;
    }
    std::size_t end = maxBytes;
    // Back over continuation bytes to the start of the sequence that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.resize(end);
}

void CapArticleFields(CRSSFeed& article) {
    CapText(article.Description, kMaxLongTextBytes);
    for (std::string* field : {&article.Title, &article.Autor, &article.Date, &article.Link,
                               &article.Image, &article.PullTime}) {
        CapText(*field, kMaxShortTextBytes);
    }
}

}  // namespace kestrova
