#include "core/model/time_format.h"

namespace kestrova {

std::string FormatLocalTime(std::time_t moment, const char* format) {
    std::tm local{};
    if (::localtime_r(&moment, &local) == nullptr) {
        return {};
    }
    char buffer[64];
    const std::size_t length = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, length);
}

std::string CurrentPullTime() {
    return FormatLocalTime(std::time(nullptr), kMinuteStampFormat);
}

}  // namespace kestrova
