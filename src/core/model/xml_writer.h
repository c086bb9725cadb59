#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Writes an XML document front to back: UTF-8, no XML declaration, no whitespace between
// elements. Text that XML cannot hold (stray bytes, control characters) is repaired on the
// way, so a written file always loads again. Streaming keeps saving a 20 MB article store
// fast; reading goes through XmlDocument.
// The longest attribute value or text a written file holds; longer ones are cut to it. The
// XML reader refuses values over 10,000,000 bytes, so this keeps every written file readable.
inline constexpr std::size_t kMaxXmlValueBytes = 8'000'000;

class XmlWriter {
  public:
    void StartElement(std::string_view name);
    // Adds an attribute to the element just started, before any content.
    void Attribute(std::string_view name, std::string_view value);
    void Text(std::string_view text);
    void EndElement();

    // Closes every open element and returns the document.
    const std::string& Finish();
    // Finish, then write the file atomically (a temporary file renamed over the target).
    bool Save(const std::string& path);

  private:
    void CloseStartTag();

    std::string out_;
    std::vector<std::string> open_;
    bool startTagOpen_ = false;
    bool finished_ = false;
};

}  // namespace kestrova
