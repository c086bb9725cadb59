#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// Writes an XML document front to back: UTF-8, no XML declaration, no whitespace between
// elements. Text that XML cannot hold (stray bytes, control characters) is repaired on the
// way, so a written file always loads again. Streaming keeps saving a 20 MB article store
// fast; reading goes through XmlDocument.
// The longest attribute value or text a written file holds; longer ones are cut to it. It is
// far above any real title, name or article, and below the 10,000,000 bytes beyond which
// libxml2 refuses a value unless its limits are lifted.
inline constexpr std::size_t kMaxXmlValueBytes = 4u * 1024 * 1024;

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
