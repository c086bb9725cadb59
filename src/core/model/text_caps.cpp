#include "core/model/text_caps.h"

#include "core/model/subscription_model.h"
#include "core/model/utf8.h"

namespace kestrova {

void CapText(std::string& text, std::size_t maxBytes) {
    text.resize(Utf8FittingBytes(text, maxBytes));
}

void CapArticleFields(CRSSFeed& article) {
    CapText(article.Description, kMaxLongTextBytes);
    for (std::string* field : {&article.Title, &article.Autor, &article.Date, &article.Link,
                               &article.Image, &article.PullTime}) {
        CapText(*field, kMaxShortTextBytes);
    }
}

}  // namespace kestrova
