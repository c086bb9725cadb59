#include "core/model/xml_writer.h"

#include <array>

#include "core/model/file_utils.h"
#include "core/model/utf8.h"

namespace kestrova {
namespace {

// The characters written as escapes: in text, and in attribute values, where quotes and the
// white space that attribute normalisation would turn into blanks are escaped too.
constexpr std::array<bool, 256> SpecialCharacters(bool attribute) {
    std::array<bool, 256> special{};
    special['&'] = special['<'] = special['>'] = special['\r'] = true;
    if (attribute) {
        special['"'] = special['\n'] = special['\t'] = true;
    }
    return special;
}
constexpr std::array<bool, 256> kTextSpecial = SpecialCharacters(false);
constexpr std::array<bool, 256> kAttributeSpecial = SpecialCharacters(true);

// Appends the text with the XML escapes; in attribute values also quotes and the white
// space characters that attribute normalisation would otherwise turn into blanks.
void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
    std::string repaired;
    if (!IsCleanXmlText(text)) {
        repaired = SanitizeXmlText(text);
        text = repaired;
    }
    // A longer value would be written but refused by the reader's limits, and the whole file
    // with it.
    if (text.size() > kMaxXmlValueBytes) {
        repaired = Utf8TruncateBytes(text, kMaxXmlValueBytes);
        text = repaired;
    }
    // Runs of characters that need no escape are copied whole: copying character by
    // character was a sixth of an update run that saves large stores.
    const auto& special = attribute ? kAttributeSpecial : kTextSpecial;
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!special[c]) {
            continue;
        }
        out.append(text.data() + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                out += "&#13;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\n':
                out += "&#10;";
                break;
            default:  // '\t' in an attribute value
                out += "&#9;";
                break;
        }
    }
    out.append(text.data() + runStart, text.size() - runStart);
}

}  // namespace

void XmlWriter::CloseStartTag() {
    if (startTagOpen_) {
        out_ += '>';
        startTagOpen_ = false;
    }
}

void XmlWriter::StartElement(std::string_view name) {
    CloseStartTag();
    out_ += '<';
    out_ += name;
    open_.emplace_back(name);
    startTagOpen_ = true;
}

void XmlWriter::Attribute(std::string_view name, std::string_view value) {
    if (!startTagOpen_) {
        return;
    }
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
    AppendEscaped(out_, value, true);
    out_ += '"';
}

void XmlWriter::Text(std::string_view text) {
    if (open_.empty()) {
        return;
    }
    CloseStartTag();
    AppendEscaped(out_, text, false);
}

void XmlWriter::EndElement() {
    if (open_.empty()) {
        return;
    }
    if (startTagOpen_) {
        out_ += "/>";
        startTagOpen_ = false;
    } else {
        out_ += "</";
        out_ += open_.back();
        out_ += '>';
    }
    open_.pop_back();
}

const std::string& XmlWriter::Finish() {
    if (!finished_) {
        while (!open_.empty()) {
            EndElement();
        }
        out_ += '\n';
        finished_ = true;
    }
    return out_;
}

bool XmlWriter::Save(const std::string& path) {
    return WriteFileAtomically(path, Finish());
}

}  // namespace kestrova
