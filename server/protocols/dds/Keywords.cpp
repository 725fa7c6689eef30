#include "server/protocols/dds/Keywords.h"

namespace Services::Dds {
namespace {

Fields tokensOf(pugi::xml_node group) {
    Fields tokens;
    for (const pugi::xml_node token : group.children("Token")) {
        tokens.set(token.attribute("keyword").value(), token.attribute("value").value());
    }
    return tokens;
}

} // namespace

KeywordRequest::KeywordRequest(pugi::xml_node element)
    : input(tokensOf(element.child("Input"))), control(tokensOf(element.child("Control"))) {}

void KeywordReply::add(const char* keyword, const std::string& value) {
    const pugi::xml_node token = m_tokens.append_child("xls:Token");
    addAttribute(token, "keyword", keyword);
    addAttribute(token, "value", value);
}

double metresFrom(std::string_view text) {
    return numberFrom(text.substr(text.starts_with('m') ? 1 : 0));
}

} // namespace Services::Dds
