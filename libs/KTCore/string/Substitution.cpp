#include "KTCore/string/Substitution.h"

namespace KTCore {

std::string substitute(std::string_view pattern, std::string_view value) {
    constexpr std::string_view kPlaceholder = "%s";
    std::string result(pattern);
    if (const size_t position = result.find(kPlaceholder); position != std::string::npos) {
        result.replace(position, kPlaceholder.size(), value);
    }
    return result;
}

} // namespace KTCore
