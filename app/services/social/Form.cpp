#include "app/services/social/Form.h"

#include "KTCore/string/Convert.h"
#include "app/core/Utilities.h"

#include <sstream>

namespace {

std::string percentDecoded(std::string_view text) {
    constexpr int kDigits = 2;
    std::string decoded;
    for (size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '%' && index + kDigits < text.size()) {
            decoded += static_cast<char>(KTCore::Convert::hexToDec(&text[index + 1], kDigits));
            index += kDigits;
        } else {
            decoded += text[index];
        }
    }
    return decoded;
}

} // namespace

Form& Form::add(std::string_view name, std::string_view value) {
    m_text.append(m_text.empty() ? "" : "&").append(name).append("=").append(Utilities::encodedForURLParam(value));
    return *this;
}

std::string Form::valueOf(std::string_view name) const {
    const std::string prefix = std::string(name) + '=';
    std::istringstream fields(m_text);
    for (std::string field; std::getline(fields, field, '&');) {
        if (field.starts_with(prefix)) {
            return percentDecoded(field.substr(prefix.size()));
        }
    }
    return {};
}
