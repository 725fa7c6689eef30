#pragma once

#include <string>
#include <string_view>

/// Named values in the form that a query or a posted form has: "name=value&name=value", percent-encoded.
class Form {
public:
    static constexpr const char* kContentType = R"(application/x-www-form-urlencoded;charset="UTF-8")";

    explicit Form(std::string text = {}) : m_text(std::move(text)) {}

    Form& add(std::string_view name, std::string_view value);
    /// Decoded; empty when there is none.
    std::string valueOf(std::string_view name) const;
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};
