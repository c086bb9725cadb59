/*
 * Filters and sorts article rows by active state, unread state, a word search and a sort key.
 * Build records which articles are active and parses their dates once. PrepareSearch folds the
 * title and description of active articles into folded_ in the order of active_, a batch at a
 * time. Select matches each folded query word as a substring of those texts, and Sort orders the
 * selected indexes by stored position, folded title or date. Folding lowercases ASCII and some
 * Latin-1 and Cyrillic capitals, drops markup and character references, and collapses blanks.
 */
#include "core/model/article_filter.h"

#include <algorithm>
#include <limits>

#include "core/model/article_date.h"

namespace kestrova {
namespace {

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// For every byte: itself in lower case when it is plain ASCII text, 0 when it needs a closer
// look (markup, references, blanks, the lead bytes of letters that fold).
struct ByteTable {
    unsigned char Plain[256] = {};
    constexpr ByteTable() {
        for (int c = 0; c < 256; ++c) {
            Plain[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        }
        for (const unsigned char special : {'<', '&', ' ', '\t', '\r', '\n', '\f', '\v'}) {
            Plain[special] = 0;
        }
        // Zero is the table's marker for special bytes, so NUL goes to the slow path. The lead
        // bytes 0xC3 and 0xD0 do too, because the byte after them may be a capital to fold.
        Plain[0] = 0;
        Plain[0xC3] = 0;
        Plain[0xD0] = 0;
    }
};
constexpr ByteTable kBytes;

void AppendFolded(std::string_view text, std::string& out) {
    // Out is grown to the worst case first and trimmed through the write pointer at the end. No
    // branch writes more bytes than it consumes: markup becomes at most one space, references
    // become nothing, and letters keep their two bytes.
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* const begin = out.data();
    char* write = begin + start;
    // Starts as blank when out already ends in a space, so appending after a space does not double
    // it. An empty out starts non-blank, so a leading blank is written and left for FoldForSearch
    // to strip.
    bool blank = start > 0 && out[start - 1] == ' ';
    const auto put = [&write](unsigned char c) { *write++ = static_cast<char>(c); };
    const std::size_t size = text.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t i = 0; i < size; ++i) {
        // Runs of plain text go through the table without further questions.
        if (kBytes.Plain[bytes[i]] != 0) {
            blank = false;
            do {
                put(kBytes.Plain[bytes[i]]);
                ++i;
            } while (i < size && kBytes.Plain[bytes[i]] != 0);
            // The inner loop stops on the first special byte without consuming it; unless the text
            // has ended, that byte falls through to the checks below.
            if (i == size) {
                break;
            }
        }
        const unsigned char c = bytes[i];
        if (c == '<') {
            // Markup is no text; it separates words.
            const std::size_t end = text.find('>', i);
            // An unclosed '<' drops the rest of the text. Otherwise i lands on '>' and the loop's
            // increment steps past it.
            i = end == std::string_view::npos ? size : end;
            if (!blank) {
                put(' ');
                blank = true;
            }
            continue;
        }
        if (c == '&') {
            // A character reference stands for one character that the user does not type
            // as such: skip it whole.
            const std::size_t end = text.find(';', i);
            // Only spans of at most 10 bytes from '&' to ';' are skipped. A lone '&' or a longer
            // span falls through and the '&' is copied as an ordinary character.
            if (end != std::string_view::npos && end - i <= 10) {
                i = end;
                continue;
            }
        }
        if (IsBlank(c)) {
            if (!blank) {
                put(' ');
                blank = true;
            }
            continue;
        }
        blank = false;
        if (c < 0x80) {
            put(c >= 'A' && c <= 'Z' ? c + 32 : c);
        } else if (c == 0xC3 && i + 1 < size) {
            // Latin-1 capitals U+00C0 to U+00DE (but the multiplication sign) become small.
            const auto next = static_cast<unsigned char>(text[++i]);
            put(c);
            // For example, U+00C4 (C3 84) becomes C3 A4, which is U+00E4.
            put(next >= 0x80 && next <= 0x9E && next != 0x97 ? next + 0x20 : next);
        } else if (c == 0xD0 && i + 1 < size) {
            // Cyrillic capitals: U+0410 to U+042F and U+0400 to U+040F.
            const auto next = static_cast<unsigned char>(text[++i]);
            // Each branch writes two bytes for the two it read: the second byte 0x90..0x9F gains
            // 0x20 under D0; 0xA0..0xAF moves to D1 minus 0x20; 0x80..0x8F moves to D1 plus 0x10.
            if (next >= 0x90 && next <= 0x9F) {
                put(0xD0);
                put(next + 0x20);
            } else if (next >= 0xA0 && next <= 0xAF) {
                put(0xD1);
                put(next - 0x20);
            } else if (next >= 0x80 && next <= 0x8F) {
                put(0xD1);
                put(next + 0x10);
            } else {
                put(c);
                put(next);
            }
        } else {
            put(c);
        }
    }
    out.resize(static_cast<std::size_t>(write - begin));
}

std::vector<std::string> Words(std::string_view query) {
    // The query is folded like the article texts, so blanks are already single spaces and the ends
    // are trimmed; the length check still drops empty pieces.
    const std::string folded = FoldForSearch(query);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < folded.size()) {
        std::size_t end = folded.find(' ', start);
        if (end == std::string::npos) {
            end = folded.size();
        }
        if (end > start) {
            words.push_back(folded.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

}  // namespace

std::string FoldForSearch(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendFolded(text, out);
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    // Trailing spaces are popped above. A text starting with a blank or a tag leaves at most one
    // leading space, which is cut here.
    return out.empty() || out.front() != ' ' ? out : out.substr(1);
}

void ArticleFilter::Build(const ArticleList& articles) {
    active_.clear();
    folded_.clear();
    // The positions in folded_ follow active_, so texts folded for the previous list are freed and
    // refolded on demand.
    folded_.shrink_to_fit();
    // Indexed by article index, not by position in active_; inactive articles stay undated.
    dates_.assign(articles.size(), std::nullopt);
    for (std::size_t i = 0; i < articles.size(); ++i) {
        const CRSSFeed& article = articles[i];
        if (!article.Active) {
            continue;
        }
        active_.push_back(i);
        dates_[i] = ParseArticleDate(article.Date);
    }
}

bool ArticleFilter::PrepareSearch(const ArticleList& articles, std::size_t count) {
    // Count is how many more texts to fold, capped at the number of active articles: with 1000
    // active, 200 folded and a count of 300, positions 200 to 499 are folded and false is
    // returned.
    const std::size_t end = std::min(active_.size(), folded_.size() + count);
    folded_.reserve(active_.size());
    while (folded_.size() < end) {
        const std::size_t index = active_[folded_.size()];
        std::string& folded = folded_.emplace_back();
        // An out-of-range index still gets an empty entry so that folded_[position] stays aligned
        // with active_.
        if (index >= articles.size()) {
            continue;
        }
        const CRSSFeed& article = articles[index];
        folded.reserve(article.Title.size() + article.Description.size() + 1);
        AppendFolded(article.Title, folded);
        folded += '\n';  // a word never spans title and text
        AppendFolded(article.Description, folded);
    }
    return folded_.size() == active_.size();
}

std::vector<std::size_t> ArticleFilter::Select(const ArticleList& articles, std::string_view query,
                                               bool unreadOnly) {
    const std::vector<std::string> words = Words(query);
    if (!words.empty()) {
        // Folds all remaining texts, so folded_ covers every position of active_ before it is
        // indexed below.
        PrepareSearch(articles, active_.size());
    }
    std::vector<std::size_t> rows;
    rows.reserve(active_.size());
    for (std::size_t position = 0; position < active_.size(); ++position) {
        const std::size_t index = active_[position];
        // Build's list may be longer than the current one, or an article may have been deactivated
        // since; such rows are skipped.
        if (index >= articles.size() || !articles[index].Active) {
            continue;
        }
        if (unreadOnly && articles[index].Readed) {
            continue;
        }
        if (words.empty()) {
            rows.push_back(index);
            continue;
        }
        // Only a search folds the texts: without words, folded_ may still be empty.
        const std::string& folded = folded_[position];
        const bool matches = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
            // A plain substring match: "rat" also matches "separat", and all the words must occur.
            return folded.find(w) != std::string::npos;
        });
        if (matches) {
            rows.push_back(index);
        }
    }
    return rows;
}

void ArticleFilter::Sort(const ArticleList& articles, ArticleOrder order,
                         std::vector<std::size_t>& rows) const {
    switch (order.Key) {
        case ArticleSortKey::Stored:
            // Stored order is ascending article index; descending reverses it.
            std::stable_sort(rows.begin(), rows.end());
            if (order.Descending) {
                std::reverse(rows.begin(), rows.end());
            }
            return;
        case ArticleSortKey::Title: {
            std::vector<std::pair<std::string, std::size_t>> keyed;
            keyed.reserve(rows.size());
            for (const std::size_t row : rows) {
                // Titles are compared folded, byte by byte; at() throws on a row outside the list.
                keyed.emplace_back(FoldForSearch(articles.at(row).Title), row);
            }
            // The stable sort keeps the previous order of equal titles.
            std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
                return order.Descending ? b.first < a.first : a.first < b.first;
            });
            for (std::size_t i = 0; i < rows.size(); ++i) {
                rows[i] = keyed[i].second;
            }
            return;
        }
        case ArticleSortKey::Date:
            std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
                const std::optional<std::time_t> da = DateOf(a);
                const std::optional<std::time_t> db = DateOf(b);
                // Undated ones count as oldest: last when newest come first.
                const std::time_t ka = da ? *da : std::numeric_limits<std::time_t>::min();
                const std::time_t kb = db ? *db : std::numeric_limits<std::time_t>::min();
                return order.Descending ? kb < ka : ka < kb;
            });
            return;
    }
}

std::optional<std::time_t> ArticleFilter::DateOf(std::size_t index) const {
    // Indexes beyond the list Build saw count as undated.
    return index < dates_.size() ? dates_[index] : std::nullopt;
}

}  // namespace kestrova
