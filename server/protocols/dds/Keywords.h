#pragma once

#include "server/protocols/Wire.h"

#include <string>

namespace Services::Dds {

/// One request to a keyword service.
struct KeywordRequest {
    /// From the DDSXMLRequest element.
    explicit KeywordRequest(pugi::xml_node element);

    Fields input;
    Fields control;
};

/// Writes the answer to one keyword request into its Response element.
class KeywordReply {
public:
    explicit KeywordReply(pugi::xml_node response) : m_reply(response.append_child("xls:DDSXMLResponse")) {}

    void beginGroup() { m_tokens = m_reply.append_child("xls:OutputGroup"); }
    void beginStatus() { m_tokens = m_reply.append_child("xls:Status"); }
    /// Adds to what was begun last.
    void add(const char* keyword, const std::string& value);

private:
    pugi::xml_node m_reply;
    pugi::xml_node m_tokens;
};

/// Reads a distance such as "m1609".
double metresFrom(std::string_view text);

} // namespace Services::Dds
