#pragma once

namespace kestrova {

// The program's version, as the About box, the update check and the user agent show it.
inline constexpr const char* kVersion = "0.9.8.1075";

}  // namespace kestrova
