#pragma once

#include <string_view>

namespace kestrova {

// The program's built-in string resources: the prompts of its commands, shown in the status
// bar and used as toolbar tooltips, and the texts of the reading commands and controls. Empty
// for identifiers without one.
std::string_view BuiltinText(long id);

}  // namespace kestrova
