#include "app/services/social/Form.h"

#include "app/core/Utilities.h"

#include <sstream>

Form& Form::add(std::string_view name, std::string_view value) {
    m_text.append(m_text.empty() ? "" : "&").append(name).append("=").append(Utilities::encodedForURLParam(value));
    return *this;
}

std::string Form::valueOf(std::string_view name) const {
    const std::string prefix = std::string(name) + '=';
    std::istringstream fields(m_text);
    for (std::string field; std::getline(fields, field, '&');) {
        if (field.starts_with(prefix)) {
            return Utilities::decodedFromURLParam(field.substr(prefix.size())).value_or("");
        }
    }
    return {};
}
