#include "server/base/Settings.h"

#include "server/base/Text.h"

#include <pugixml.hpp>

#include <stdexcept>

namespace Services {

Settings::Settings(const std::filesystem::path& file) {
    pugi::xml_document document;
    if (const pugi::xml_parse_result result = document.load_file(file.c_str()); !result) {
        throw std::runtime_error("cannot read " + file.string() + ": " + result.description());
    }
    for (const pugi::xml_node group : document.document_element().children("group")) {
        for (const pugi::xml_node value : group.children("value")) {
            m_values[{lowerCase(group.attribute("name").value()), lowerCase(value.attribute("name").value())}] =
                trimmed(value.child_value());
        }
    }
}

std::string Settings::value(std::string_view group, std::string_view key) const {
    const auto found = m_values.find({lowerCase(group), lowerCase(key)});
    return found == m_values.end() ? "" : found->second;
}

} // namespace Services
