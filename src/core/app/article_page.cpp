/*
 * Builds the article pane's page by appending HTML fragments to one string in a fixed order:
 * picture, title with author, description, the closing dots and the link. Each part is left out
 * when its field is empty.
 */
#include "core/app/article_page.h"

#include "core/lang/load_text.h"

namespace kestrova {

std::string BuildArticlePage(const CRSSFeed& article) {
    std::string page = "<html>";
    if (!article.Image.empty()) {
        page += "<br><img src=\"" + article.Image + "\"><br><br>";
    }
    page += "<br>";
    if (!article.Title.empty()) {
        page += "<h2><u>" + article.Title + "</u></h2><hr>";
        if (!article.Autor.empty()) {
            // The author line appears only when the article has a title.
            page += LoadText(18003, "von") + " <i>" + article.Autor + "</i><br>";
        }
        page += "<br>";
    }
    if (!article.Description.empty()) {
        page += "<br>" + article.Description;
    }
    // The dots stand for the rest of the article, which only its link shows.
    page += "...";
    if (!article.Link.empty()) {
        page += "<br><br><br>" + LoadText(18004, "Artikel Link :") + " <a href=\"" + article.Link +
                "\">" + article.Link + "</a>";
    }
    page += "</html>";
    return page;
}

}  // namespace kestrova
