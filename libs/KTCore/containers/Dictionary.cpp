#include "KTCore/containers/Dictionary.h"

#include "KTCore/string/Convert.h"

namespace KTCore {
namespace {

template <class Value>
Value converted(const String* text, Value (*convert)(const char*), Value defaultValue) {
    return text ? convert(text->c_str()) : defaultValue;
}

} // namespace

const char* Dictionary::getString(const char* key, const char* defaultValue) const {
    const String* text = m_values.access(key);
    return text ? text->c_str() : defaultValue;
}

int Dictionary::getInt32(const char* key, int defaultValue) const {
    return converted(m_values.access(key), Convert::toInt32, defaultValue);
}

bool Dictionary::getBool(const char* key, bool defaultValue) const {
    return converted(m_values.access(key), Convert::toBool, defaultValue);
}

ktFixed Dictionary::getFixed(const char* key, ktFixed defaultValue) const {
    return converted(m_values.access(key), Convert::toFixed, defaultValue);
}

float Dictionary::getFloat(const char* key, float defaultValue) const {
    return converted(m_values.access(key), Convert::toFloat, defaultValue);
}

void Dictionary::setInt32(const char* key, int value) {
    setString(key, String::formatted("%d", value));
}

void Dictionary::setFloat(const char* key, float value) {
    setString(key, String::formatted("%g", value));
}

void Dictionary::setBool(const char* key, bool value) {
    setString(key, value ? "true" : "false");
}

} // namespace KTCore
