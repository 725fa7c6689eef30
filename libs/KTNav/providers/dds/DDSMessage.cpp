#include "KTNav/providers/dds/DDSMessage.h"

#include "KTCore/string/Convert.h"

namespace KTNav {

DDSMessage::Parameter::Parameter(const char* keyword, const char* value) : m_keyword(keyword), m_value(value) {}

bool DDSMessage::Parameter::is(const char* keyword) const {
    return m_keyword.icmp(keyword) == 0;
}

float DDSMessage::Parameter::getFloatValue() const {
    return KTCore::Convert::toFloat(m_value.c_str());
}

int DDSMessage::Parameter::getInt32Value() const {
    return KTCore::Convert::toInt32(m_value.c_str());
}

void DDSMessage::Group::addString(const char* keyword, const char* value) {
    add(Parameter(keyword, value));
}

void DDSMessage::Group::addFloat(const char* keyword, float value) {
    addString(keyword, KTCore::String::formatted("%f", value).c_str());
}

DDSMessage::Request& DDSMessage::addRequest(const char* query) {
    Request& request = m_requests.alloc();
    request.setQuery(query);
    return request;
}

} // namespace KTNav
