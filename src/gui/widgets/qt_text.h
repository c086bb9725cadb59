#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "core/lang/load_text.h"
#include "core/lang/text_format.h"

// Texts cross into Qt here: the core speaks UTF-8 std::string.
namespace kestrova {

inline QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::string FromQString(const QString& text) {
    return text.toStdString();
}

// LoadText as a QString.
inline QString Text(long id, std::string_view fallback) {
    return ToQString(LoadText(id, fallback));
}

}  // namespace kestrova
