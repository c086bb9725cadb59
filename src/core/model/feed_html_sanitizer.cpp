/*
 * Rebuilds feed markup in one forward pass over the input. Run hands each '<' to StartTag, EndTag
 * or Comment and copies every other character as escaped text. StartTag looks the lowered name up
 * in the element table and drops, skips or keeps the element; Write then emits a kept tag with
 * only the attributes that AttributeRule and the address checks accept. Kept non-void elements go
 * on a stack that end tags unwind and that Run empties at the end, so the output is always well
 * nested. While a Skip element is open (skipName_), tags and text are consumed without output.
 */
#include "core/model/feed_html_sanitizer.h"

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/model/html_text.h"

namespace kestrova {
namespace {

enum class Kind {
    Unknown,     // the tag goes, its content stays
    Skip,        // the element goes with all it holds (svg, select, template, ...)
    RawSkip,     // the element goes with its raw text (script, style, title, ...)
    RawText,     // the tag goes, its raw text is shown as text (textarea, xmp, plaintext)
    Frame,       // iframe: a sandboxed frame, or a link when remote content is blocked
    Block,       // kept; reads its direction from its text
    BlockAsDiv,  // kept as a div (form, header, center, ...): structure without behaviour
    Inline,      // kept
    Void,        // kept, has no content
};

struct Element {
    Kind Rule;
    bool InHeader;  // allowed in titles and names (InlineOnly)
};

// The table is built once, on first use. Its keys view string literals, so they stay valid for the
// whole run of the program, which lets StartTag store them as OpenElement::Tag.
const std::unordered_map<std::string_view, Element>& Elements() {
    static const std::unordered_map<std::string_view, Element> elements = [] {
        std::unordered_map<std::string_view, Element> table;
        for (const std::string_view name : {"script", "style", "title", "noembed", "noframes"}) {
            table[name] = {Kind::RawSkip, false};
        }
        table["iframe"] = {Kind::Frame, false};
        for (const std::string_view name : {"svg", "math", "template", "select", "object", "applet",
                                            "frameset", "datalist", "map"}) {
            table[name] = {Kind::Skip, false};
        }
        for (const std::string_view name : {"textarea", "xmp", "plaintext", "listing"}) {
            table[name] = {Kind::RawText, false};
        }
        for (const std::string_view name :
             {"p",       "div",     "li",         "blockquote", "h1",      "h2",      "h3",
              "h4",      "h5",      "h6",         "td",         "th",      "dd",      "dt",
              "caption", "section", "article",    "aside",      "details", "summary", "address",
              "pre",     "figure",  "figcaption", "dl",         "ul",      "ol",      "table",
              "thead",   "tbody",   "tfoot",      "tr",         "colgroup"}) {
            table[name] = {Kind::Block, false};
        }
        for (const std::string_view name : {"form", "header", "footer", "main", "nav", "center",
                                            "fieldset", "legend", "hgroup", "search"}) {
            table[name] = {Kind::BlockAsDiv, false};
        }
        for (const std::string_view name :
             {"abbr", "acronym", "b",     "bdi",  "bdo",    "big",    "cite", "code",
              "del",  "dfn",     "em",    "i",    "ins",    "kbd",    "mark", "q",
              "s",    "samp",    "small", "span", "strike", "strong", "sub",  "sup",
              "time", "tt",      "u",     "var",  "ruby",   "rt",     "rp"}) {
            // Only entries marked true here, and wbr, survive InlineOnly.
            table[name] = {Kind::Inline, true};
        }
        for (const std::string_view name : {"a", "audio", "video", "picture"}) {
            table[name] = {Kind::Inline, false};
        }
        table["wbr"] = {Kind::Void, true};
        for (const std::string_view name : {"br", "hr", "img", "source", "col"}) {
            table[name] = {Kind::Void, false};
        }
        return table;
    }();
    return elements;
}

enum class Address { None, Link, Image, Web };

// Which attributes an element keeps, and which of them hold addresses.
Address AttributeRule(std::string_view element, std::string_view name, bool& allowed) {
    // allowed is set true first, so every branch that returns an address kind leaves it true.
    // Elements are matched by the written tag, so BlockAsDiv elements, written as div, fall to the
    // last branch and keep only the four global attributes. dir and class are decided in Write,
    // not here.
    allowed = true;
    if (name == "title" || name == "lang" || name == "style" || name == "id") {
        return Address::None;
    }
    if (element == "a") {
        if (name == "href") {
            return Address::Link;
        }
        allowed = name == "name";
        return Address::None;
    }
    if (element == "img") {
        if (name == "src") {
            return Address::Image;
        }
        allowed = name == "alt" || name == "width" || name == "height";
        return Address::None;
    }
    if (element == "audio" || element == "video" || element == "source") {
        if (name == "src") {
            return Address::Web;
        }
        if (name == "poster") {
            return Address::Image;
        }
        allowed = name == "width" || name == "height" || name == "loop" || name == "muted" ||
                  name == "type";
        return Address::None;
    }
    if (element == "iframe") {
        if (name == "src") {
            return Address::Web;
        }
        allowed = name == "width" || name == "height" || name == "allowfullscreen";
        return Address::None;
    }
    // From here on no attribute holds an address, and each branch only sets which names pass.
    if (element == "td" || element == "th") {
        allowed = name == "colspan" || name == "rowspan" || name == "align" || name == "valign";
    } else if (element == "col" || element == "colgroup") {
        allowed = name == "span";
    } else if (element == "ol") {
        allowed = name == "start" || name == "reversed" || name == "type";
    } else if (element == "ul") {
        allowed = name == "type";
    } else if (element == "li") {
        allowed = name == "value";
    } else if (element == "time" || element == "del" || element == "ins") {
        allowed = name == "datetime";
    } else if (element == "details") {
        allowed = name == "open";
    } else {
        allowed = false;
    }
    return Address::None;
}

// This folds ASCII only; every other byte, UTF-8 included, comes back unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// lower must already be in lower case, because only text is folded.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (Lower(text[i]) != lower[i]) {
            return false;
        }
    }
    return true;
}

// The address without the blanks around it and the tabs and line breaks a browser drops
// inside it, with its scheme in lower case ("" when it has none).
std::pair<std::string, std::string> CleanAddress(std::string_view address) {
    std::string clean;
    clean.reserve(address.size());
    for (const char c : address) {
        // Bytes up to 0x20 are dropped, except spaces once something has been kept, so leading
        // blanks and inner tabs or line breaks vanish. The cast makes bytes above 0x7F, which may
        // be negative as char, count as kept characters.
        if (static_cast<unsigned char>(c) > 0x20) {
            clean += c;
        } else if (c == ' ' && !clean.empty()) {
            clean += c;
        }
    }
    while (!clean.empty() && clean.back() == ' ') {
        clean.pop_back();
    }
    std::string scheme;
    // A scheme is a letter followed by letters, digits, '+', '-' or '.', ended by ':'. Any other
    // character first ends the search with no scheme. "JavaScript:x" gives "javascript", while
    // "#top" and "a/b:c" give none.
    for (const char c : clean) {
        if (c == ':') {
            return {clean, scheme};
        }
        if (!(IsLetter(c) ||
              (!scheme.empty() && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))) {
            break;
        }
        scheme += Lower(c);
    }
    return {clean, std::string()};
}

std::string WebAddress(std::string_view address) {
    auto [clean, scheme] = CleanAddress(address);
    // Only http and https pass; this check serves the sources of media and frames.
    return scheme == "http" || scheme == "https" ? clean : std::string();
}

// These limits bound the work and the output: deeper elements and extra attributes are dropped,
// and longer names are cut.
constexpr std::size_t kMaxOpenElements = 200;
constexpr std::size_t kMaxAttributes = 256;
constexpr std::size_t kMaxNameLength = 64;

// Name is lowered and may be cut. Value views the input undecoded, so it is valid only while the
// input is.
struct Attribute {
    std::string Name;
    std::string_view Value;
};

// EndTag matches against Source and Close writes Tag, so a form opened by <form> is ended by
// </form> and written out as </div>.
struct OpenElement {
    std::string Source;    // the name the feed wrote
    std::string_view Tag;  // the name written out
};

class Sanitizer {
  public:
    Sanitizer(std::string_view in, const FeedHtmlOptions& options) : in_(in), options_(options) {
        // The reserve allows about one eighth more than the input for added attributes and
        // escapes.
        out_.reserve(in.size() + in.size() / 8);
    }

    std::string Run() {
        // pos_ only moves forward, and each handler leaves it past what it consumed.
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            // A '<' that is the last character, or is followed by anything else, is plain text and
            // comes out as &lt;.
            if (c == '<' && pos_ + 1 < in_.size()) {
                const char next = in_[pos_ + 1];
                if (IsLetter(next)) {
                    StartTag();
                    continue;
                }
                if (next == '/') {
                    EndTag();
                    continue;
                }
                if (next == '!' || next == '?') {
                    Comment();
                    continue;
                }
            }
            ++pos_;
            // Inside a Skip element, text is dropped.
            if (!skipName_.empty()) {
                continue;
            }
            Text(c);
        }
        // Elements still open at the end are closed innermost first.
        while (!open_.empty()) {
            Close();
        }
        return std::move(out_);
    }

  private:
    void Text(char c) {
        // Only '<' and '>' are escaped, and NUL is dropped. '&' passes unchanged, so entities in
        // the feed's text reach the page as written.
        switch (c) {
            case '<':
                out_ += "&lt;";
                break;
            case '>':
                out_ += "&gt;";
                break;
            case '\0':
                break;
            default:
                out_ += c;
        }
    }

    void Comment() {
        // "<!--" ends at the next "-->", searched from the second dash so that "<!-->" closes
        // itself: find gives pos_ + 2, and pos_ moves 5 on. Other "<!" and "<?" forms end at the
        // first '>'. Without an end, the rest of the input is consumed.
        if (in_.compare(pos_, 4, "<!--") == 0) {
            const std::size_t end = in_.find("-->", pos_ + 2);
            pos_ = end == std::string_view::npos ? in_.size() : end + 3;
            return;
        }
        const std::size_t end = in_.find('>', pos_);
        pos_ = end == std::string_view::npos ? in_.size() : end + 1;
    }

    std::string Name() {
        std::string name;
        // The name runs to a blank, '/' or '>' and is lowered. Past 65 characters the rest is
        // consumed but not kept, and such a name matches no table entry.
        while (pos_ < in_.size() && !IsAsciiSpace(in_[pos_]) && in_[pos_] != '/' &&
               in_[pos_] != '>') {
            if (name.size() <= kMaxNameLength) {
                name += Lower(in_[pos_]);
            }
            ++pos_;
        }
        return name;
    }

    void EndTag() {
        // This skips "</"; Run has checked that both characters are there.
        pos_ += 2;
        if (pos_ < in_.size() && !IsLetter(in_[pos_])) {
            Comment();  // "</>" and "</ x>" are no end tags
            return;
        }
        const std::string name = Name();
        // Whatever follows the name up to '>' is ignored, attributes included.
        const std::size_t end = in_.find('>', pos_);
        pos_ = end == std::string_view::npos ? in_.size() : end + 1;
        // In skip mode only end tags of the skipped name count, and only the one that matches the
        // outermost start tag ends the skip.
        if (!skipName_.empty()) {
            if (name == skipName_ && --skipDepth_ == 0) {
                skipName_.clear();
            }
            return;
        }
        // The nearest open element of that name is closed, along with every element opened inside
        // it: with p and then b open, </p> writes </b></p>. An end tag with no open match is
        // dropped.
        for (std::size_t i = open_.size(); i-- > 0;) {
            if (open_[i].Source == name) {
                while (open_.size() > i) {
                    Close();
                }
                return;
            }
        }
    }

    // Reads a start tag's attributes up to its ">"; false when the input ends first (a
    // browser drops such a tag).
    bool Attributes() {
        attributes_.clear();
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            // '/' between attributes is passed over, so self-closing slashes have no effect.
            if (IsAsciiSpace(c) || c == '/') {
                ++pos_;
                continue;
            }
            if (c == '>') {
                ++pos_;
                return true;
            }
            std::string name;
            // A name runs to a blank, '/', '>' or '='. A name with no '=' after it keeps an empty
            // value.
            do {
                if (name.size() <= kMaxNameLength) {
                    name += Lower(in_[pos_]);
                }
                ++pos_;
            } while (pos_ < in_.size() && !IsAsciiSpace(in_[pos_]) && in_[pos_] != '/' &&
                     in_[pos_] != '>' && in_[pos_] != '=');
            while (pos_ < in_.size() && IsAsciiSpace(in_[pos_])) {
                ++pos_;
            }
            std::string_view value;
            if (pos_ < in_.size() && in_[pos_] == '=') {
                ++pos_;
                while (pos_ < in_.size() && IsAsciiSpace(in_[pos_])) {
                    ++pos_;
                }
                if (pos_ < in_.size() && (in_[pos_] == '"' || in_[pos_] == '\'')) {
                    const std::size_t end = in_.find(in_[pos_], pos_ + 1);
                    // An unclosed quote consumes the rest of the input, and the whole tag is
                    // dropped.
                    if (end == std::string_view::npos) {
                        pos_ = in_.size();
                        return false;
                    }
                    value = in_.substr(pos_ + 1, end - pos_ - 1);
                    pos_ = end + 1;
                } else {
                    const std::size_t start = pos_;
                    while (pos_ < in_.size() && !IsAsciiSpace(in_[pos_]) && in_[pos_] != '>') {
                        ++pos_;
                    }
                    value = in_.substr(start, pos_ - start);
                }
            }
            // Attributes past the 256th are still read past but are not kept.
            if (attributes_.size() < kMaxAttributes) {
                attributes_.push_back({std::move(name), value});
            }
        }
        return false;
    }

    // The first value of an attribute, as written.
    const std::string_view* Find(std::string_view name) const {
        // The pointer goes into attributes_, so it is good only until the next tag is read.
        for (const Attribute& attribute : attributes_) {
            if (attribute.Name == name) {
                return &attribute.Value;
            }
        }
        return nullptr;
    }

    void StartTag() {
        // This skips '<'. The name comes back lowered, so the table and skipName_ compare in lower
        // case.
        ++pos_;
        const std::string name = Name();
        // A tag cut off by the end of the input writes nothing.
        if (!Attributes()) {
            return;
        }
        const auto found = Elements().find(name);
        const Element element =
            found == Elements().end() ? Element{Kind::Unknown, false} : found->second;
        // Inside a Skip element nothing is written. Start tags of the same name deepen the skip,
        // and raw-text and frame elements are jumped over, so their text is never read as tags.
        if (!skipName_.empty()) {
            if (name == skipName_) {
                ++skipDepth_;
            } else if (element.Rule == Kind::RawSkip || element.Rule == Kind::RawText ||
                       element.Rule == Kind::Frame) {
                SkipRawText(name, false);
            }
            return;
        }
        switch (element.Rule) {
            case Kind::Unknown:
                // The tag goes, and Run goes on to copy its content as text.
                return;
            case Kind::Skip:
                skipName_ = name;
                skipDepth_ = 1;
                return;
            case Kind::RawSkip:
                SkipRawText(name, false);
                return;
            case Kind::RawText:
                SkipRawText(name, true);
                return;
            case Kind::Frame:
                // A frame writes its iframe (or link) whole and never goes on the stack. Its
                // content up to </iframe> is dropped.
                Frame();
                SkipRawText(name, false);
                return;
            default:
                break;
        }
        // In InlineOnly mode, every remaining element not marked InHeader loses its tag and keeps
        // its content.
        if (options_.InlineOnly && !element.InHeader) {
            if (name == "br" || element.Rule == Kind::Block || element.Rule == Kind::BlockAsDiv) {
                out_ += ' ';  // keeps words of separate lines apart
            }
            return;
        }
        // Beyond 200 open elements, further non-void tags are dropped, though their content still
        // comes through.
        if (element.Rule != Kind::Void && open_.size() >= kMaxOpenElements) {
            return;
        }
        // name dies with this call, so the stored Tag must view either a literal or the table's
        // own key.
        const std::string_view tag =
            element.Rule == Kind::BlockAsDiv ? std::string_view("div") : found->first;
        // Only Block and BlockAsDiv get dir="auto" added.
        Write(tag, element.Rule == Kind::Block || element.Rule == Kind::BlockAsDiv);
        if (element.Rule != Kind::Void) {
            open_.push_back({name, tag});
        }
    }

    void Write(std::string_view tag, bool block) {
        out_ += '<';
        out_ += tag;
        // This holds the names written so far, for spotting repeats. After 16 written attributes,
        // the rest are left out.
        std::array<std::string_view, 16> written{};
        std::size_t count = 0;
        bool hasDirection = false;
        bool hasAddress = false;
        for (const Attribute& attribute : attributes_) {
            bool allowed = false;
            const Address kind = AttributeRule(tag, attribute.Name, allowed);
            const bool direction = attribute.Name == "dir";
            // class passes only on p, and only with the value enclosure, compared after entity
            // decoding and case-sensitively.
            const bool enclosure = attribute.Name == "class" && tag == "p";
            if (!allowed && !direction && !enclosure) {
                continue;
            }
            bool repeated = false;
            for (std::size_t i = 0; i < count; ++i) {
                repeated = repeated || written[i] == attribute.Name;
            }
            if (repeated || count == written.size()) {
                continue;  // a browser takes the first of repeated attributes
            }
            // Values are decoded first and escaped on output, so the checks see the address a
            // browser would see.
            std::string value = DecodeHtmlEntities(attribute.Value);
            if (direction) {
                std::string lower;
                for (const char c : value) {
                    lower += Lower(c);
                }
                // dir accepts ltr, rtl or auto in any case and is written in lower case. Any other
                // value is dropped, and a block element then gets dir="auto".
                if (lower != "ltr" && lower != "rtl" && lower != "auto") {
                    continue;
                }
                value = lower;
                hasDirection = true;
            } else if (enclosure) {
                if (value != "enclosure") {
                    continue;
                }
            } else if (kind == Address::Link) {
                value = SafeLinkAddress(value);
            } else if (kind == Address::Image) {
                value = SafeImageAddress(value);
            } else if (kind == Address::Web) {
                value = WebAddress(value);
            }
            // An address that fails its check drops the attribute. It then neither counts as a
            // repeat nor sets hasAddress.
            if (kind != Address::None) {
                if (value.empty()) {
                    continue;
                }
                hasAddress = true;
            }
            written[count++] = attribute.Name;
            out_ += ' ';
            out_ += attribute.Name;
            out_ += "=\"";
            out_ += EscapeHtml(value);
            out_ += '"';
        }
        if (block && !hasDirection) {
            out_ += " dir=\"auto\"";
        }
        // rel is added only when a checked href was written.
        if (tag == "a" && hasAddress) {
            out_ += " rel=\"noreferrer\"";
        }
        if (tag == "iframe") {
            // The frame's page may run in its own origin, but never navigate ours, open
            // windows or submit forms.
            out_ += " sandbox=\"allow-scripts allow-same-origin\"";
        }
        if (tag == "audio" || tag == "video") {
            // Nothing plays or loads before the user asks for it.
            out_ += " controls preload=\"none\"";
        }
        out_ += '>';
    }

    void Frame() {
        // This reads the iframe's own attributes, which StartTag left in attributes_.
        const std::string_view* source = Find("src");
        const std::string address = source ? WebAddress(DecodeHtmlEntities(*source)) : "";
        // With no http or https source, or with the stack full, nothing is written.
        if (address.empty() || open_.size() >= kMaxOpenElements) {
            return;
        }
        // With remote content blocked, this writes a link to the address with the placeholder
        // text, both escaped. InlineOnly writes nothing.
        if (options_.BlockRemoteContent || options_.InlineOnly) {
            if (!options_.InlineOnly) {
                out_ += "<a class=\"frame\" rel=\"noreferrer\" href=\"" + EscapeHtml(address) +
                        "\">" + EscapeHtml(options_.FramePlaceholder) + "</a>";
            }
            return;
        }
        // Write sees the tag "iframe", so AttributeRule passes src through WebAddress again, along
        // with width, height and allowfullscreen.
        Write("iframe", false);
        out_ += "</iframe>";
    }

    // Skips the raw text of `name` up to its end tag (or the end of the input); shows it as
    // text when `show`.
    void SkipRawText(const std::string& name, bool show) {
        std::size_t end = in_.size();
        // plaintext has no end tag, so it always runs to the end of the input.
        if (name != "plaintext") {
            for (std::size_t at = in_.find("</", pos_); at != std::string_view::npos;
                 at = in_.find("</", at + 2)) {
                // after may lie past the end. substr then gives a shorter view, the size check
                // fails, and in_[after] is never read.
                const std::size_t after = at + 2 + name.size();
                if (EqualsIgnoringCase(in_.substr(at + 2, name.size()), name) &&
                    (after == in_.size() || IsAsciiSpace(in_[after]) || in_[after] == '/' ||
                     in_[after] == '>')) {
                    end = at;
                    break;
                }
            }
        }
        // Inside a Skip element the text is consumed unseen. In InlineOnly mode it is shown
        // without the pre wrapper.
        if (show && skipName_.empty()) {
            const bool block = !options_.InlineOnly;
            if (block) {
                out_ += "<pre dir=\"auto\">";
            }
            for (std::size_t i = pos_; i < end; ++i) {
                Text(in_[i]);
            }
            if (block) {
                out_ += "</pre>";
            }
        }
        pos_ = end;
        // pos_ then moves past the end tag's '>', or to the end of the input when there is none.
        if (end < in_.size()) {
            const std::size_t close = in_.find('>', end);
            pos_ = close == std::string_view::npos ? in_.size() : close + 1;
        }
    }

    void Close() {
        // This writes the output tag, not the feed's name, so a form is closed as div.
        out_ += "</";
        out_ += open_.back().Tag;
        out_ += '>';
        open_.pop_back();
    }

    std::string_view in_;
    const FeedHtmlOptions& options_;
    std::size_t pos_ = 0;
    std::string out_;
    std::vector<OpenElement> open_;
    std::vector<Attribute> attributes_;
    std::string skipName_;
    std::size_t skipDepth_ = 0;
};

}  // namespace

std::string SanitizeFeedHtml(std::string_view html, const FeedHtmlOptions& options) {
    // Each call makes a new Sanitizer, which holds all the state of one run.
    return Sanitizer(html, options).Run();
}

std::string SafeLinkAddress(std::string_view address) {
    auto [clean, scheme] = CleanAddress(address);
    if (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp") {
        return clean;
    }
    // Only anchors of the page itself: other relative addresses would resolve against the
    // generated page's own address.
    return scheme.empty() && !clean.empty() && clean[0] == '#' ? clean : std::string();
}

std::string SafeImageAddress(std::string_view address) {
    auto [clean, scheme] = CleanAddress(address);
    if (scheme == "http" || scheme == "https") {
        return clean;
    }
    if (scheme == "data") {
        std::string start;
        // "data:image/" is 11 characters long. The prefix is compared in lower case, so
        // "DATA:Image/png;..." passes unchanged.
        for (std::size_t i = 0; i < clean.size() && i < 11; ++i) {
            start += Lower(clean[i]);
        }
        if (start == "data:image/") {
            return clean;
        }
    }
    return {};
}

}  // namespace kestrova
