#include "KTCore/xml/XMLParser.h"

#include "KTCore/Errors.h"
#include "KTCore/file/File.h"
#include "KTCore/string/Substitution.h"
#include "KTCore/system/Console.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace KTCore {
namespace {

constexpr std::string_view kWhitespace = " \t\r\n";
constexpr std::string_view kElementNameDelimiters = " \t\r\n/>";
constexpr std::string_view kAttributeNameDelimiters = " \t\r\n=";
constexpr size_t kMaxNameLength = 127;
constexpr size_t kMaxMessageLength = 1023;
constexpr size_t kMaxQuotedTextLength = 64;

/// In the order of XMLParser::Error.
constexpr std::array kMessages{
    "",
    "implementation of 'onContent' reported error",
    "implementation of 'onStartElement' reported error",
    "implementation of 'transformAttributeValue' reported error",
    "implementation of 'onValidateAttribute' reported error",
    "implementation of 'onEndElement' reported error",
    "missing begin tag token '<'",
    "missing end tag token '>'",
    "missing element name",
    "unknown element '%s'",
    "mismatched closing element",
    "missing attribute name",
    "missing equal for attribute '%s'",
    "missing quote for attribute '%s'",
    "missing value for attribute '%s'",
    "unknown attribute '%s'",
    "malformed comment begin '<!--'",
    "missing comment end '-->'",
    "missing declaration end '?>'",
    "invalid reference '%s'",
    "validation failed:  invalid child element '%s'",
    "validation failed:  invalid element attribute '%s'",
    "elements are nested too deeply",
};

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kWhitespace) - first + 1);
}

} // namespace

bool XMLParser::parse(Stream* stream, const char* name, unsigned char flags) {
    m_flags = flags;
    if (!stream || !onStartDocument()) {
        return false;
    }
    m_name = name ? name : stream->getName();
    m_line = 1;
    m_depth = 0;
    m_lastError = NoError;

    const std::string document = stream->readToEnd();
    m_unread = document.c_str();
    skipWhitespace();
    while (!m_unread.empty() && m_lastError == NoError) {
        m_lastError = parseMarkup(kDocument);
        if (m_lastError == NoError) {
            skipWhitespace();
        }
    }
    m_unread = {};
    m_schemaElement = nullptr;
    m_schema.null();

    if (m_lastError == NoError) {
        onEndDocument();
    } else if (!(m_flags & Quiet)) {
        printError();
    }
    return m_lastError == NoError;
}

bool XMLParser::isValidating() const {
    return (m_flags & Validate) && m_schemaElement;
}

void XMLParser::printError() {
    reportError(m_lastError);
}

void XMLParser::reportError(int code) {
    if (code > NoError && code < std::ssize(kMessages)) {
        reportError("%s", substitute(kMessages[code], m_errorArgument).c_str());
    }
}

void XMLParser::reportError(const char* format, ...) {
    std::array<char, kMaxMessageLength + 1> message;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message.data(), message.size(), format, arguments);
    va_end(arguments);
    Console::printErrorAt("XML", m_name.c_str(), m_line, "%s", message.data());
}

int XMLParser::onStartElement(const char*, const Dictionary&, int) {
    return kReject;
}

bool XMLParser::onEndElement(int) {
    return true;
}

bool XMLParser::onContent(int, const char*, int) {
    return true;
}

bool XMLParser::transformAttributeValue(const char*, String&) {
    return true;
}

bool XMLParser::onValidateContent(const XMLSchema::Element*, const char*) {
    return true;
}

bool XMLParser::onValidateAttribute(const XMLSchema::Element*, const XMLSchema::Attribute*, const char*) {
    return true;
}

XMLParser::Error XMLParser::parseMarkup(int parentType) {
    if (!skip("<")) {
        return MissingBeginTag;
    }
    if (m_unread.starts_with('?')) {
        return parseDeclaration();
    }
    if (m_unread.starts_with('!')) {
        return parseComment();
    }
    if (m_depth == kMaxDepth) {
        return NestedTooDeeply;
    }
    ++m_depth;
    const Error error = parseElement(parentType);
    --m_depth;
    return error;
}

XMLParser::Error XMLParser::parseElement(int parentType) {
    std::string name;
    if (const Error error = parseElementName(name)) {
        return error;
    }
    if (const Error error = enterSchemaElement(name)) {
        return error;
    }
    Dictionary attributes;
    if (const Error error = parseAttributes(attributes)) {
        return error;
    }
    const bool isEmpty = skip("/");
    if (!skip(">")) {
        return MissingEndTag;
    }

    const int type = onStartElement(name.c_str(), attributes, parentType);
    if (type == kReject) {
        return ElementRejected;
    }
    if (!isEmpty) {
        if (const Error error = parseContent(type)) {
            return error;
        }
        if (const Error error = parseClosingTag(name)) {
            return error;
        }
    }
    if (m_schemaElement) {
        m_schemaElement = m_schemaElement->parent;
    }
    return onEndElement(type) ? NoError : EndElementRejected;
}

XMLParser::Error XMLParser::parseClosingTag(const std::string& openingName) {
    std::string name;
    if (const Error error = parseElementName(name)) {
        return error;
    }
    if (String::icmp(name.c_str(), openingName.c_str()) != 0) {
        return MismatchedClosingElement;
    }
    skipWhitespace();
    return skip(">") ? NoError : MissingEndTag;
}

XMLParser::Error XMLParser::parseComment() {
    if (!skip("!--")) {
        return MalformedCommentBegin;
    }
    return skipPast("-->") ? NoError : MissingCommentEnd;
}

XMLParser::Error XMLParser::parseDeclaration() {
    return skipPast("?>") ? NoError : MissingDeclarationEnd;
}

XMLParser::Error XMLParser::parseElementName(std::string& name) {
    if (!parseToken(name, kElementNameDelimiters)) {
        return MissingElementName;
    }
    if (const size_t colon = name.find(':'); (m_flags & StripNamespaces) && colon != std::string::npos) {
        name.erase(0, colon + 1);
    }
    return NoError;
}

XMLParser::Error XMLParser::parseAttributes(Dictionary& attributes) {
    skipWhitespace();
    while (!m_unread.empty() && !m_unread.starts_with('/') && !m_unread.starts_with('>')) {
        std::string name;
        std::string value;
        if (const Error error = parseAttribute(name, value)) {
            return error;
        }
        if (String::icmp(name.c_str(), XMLParserSchemaLocation) != 0) {
            if (const Error error = storeAttribute(name, value, attributes)) {
                return error;
            }
        } else if (m_flags & Validate) {
            initalizeSchema(value.c_str());
        }
        skipWhitespace();
    }
    return NoError;
}

XMLParser::Error XMLParser::parseAttribute(std::string& name, std::string& value) {
    if (!parseToken(name, kAttributeNameDelimiters)) {
        return MissingAttributeName;
    }
    skipWhitespace();
    if (!skip("=")) {
        return fail(MissingEqualSign, name);
    }
    skipWhitespace();
    if (!m_unread.starts_with('"') && !m_unread.starts_with('\'')) {
        return fail(MissingQuote, name);
    }
    const std::string_view quote = advance(1);
    value = advance(m_unread.find(quote));
    if (!skip(quote)) {
        return fail(MissingAttributeValue, name);
    }
    return processEscapeCodes(value);
}

XMLParser::Error XMLParser::storeAttribute(const std::string& name, const std::string& value, Dictionary& attributes) {
    String transformed(value.c_str());
    if (!transformAttributeValue(name.c_str(), transformed)) {
        return AttributeTransformRejected;
    }
    String key(name.c_str());
    key.lowercase();
    attributes.setString(key.c_str(), transformed);
    if (!isValidating()) {
        return NoError;
    }
    const XMLSchema::Attribute* declaration = m_schemaElement->findAttribute(key.c_str());
    if (!declaration) {
        return fail(InvalidAttribute, key.c_str());
    }
    return onValidateAttribute(m_schemaElement, declaration, transformed.c_str()) ? NoError : AttributeValueRejected;
}

XMLParser::Error XMLParser::parseContent(int type) {
    while (true) {
        const std::string_view text = advance(m_unread.find('<'));
        if (m_unread.empty()) {
            return MissingEndTag;
        }
        if (const Error error = deliverText(type, text)) {
            return error;
        }
        if (skip("</")) {
            return NoError;
        }
        if (const Error error = parseMarkup(type)) {
            return error;
        }
    }
}

XMLParser::Error XMLParser::deliverText(int type, std::string_view text) {
    const bool keepWhitespace = m_flags & KeepWhitespace;
    std::string decoded(keepWhitespace ? text : trimmed(text));
    if (decoded.empty() && !keepWhitespace) {
        return NoError;
    }
    if (const Error error = processEscapeCodes(decoded)) {
        return error;
    }
    return onContent(type, decoded.c_str(), static_cast<int>(decoded.size())) ? NoError : ContentRejected;
}

XMLParser::Error XMLParser::processEscapeCodes(std::string& text) {
    const size_t firstReference = text.find('&');
    if (firstReference == std::string::npos) {
        return NoError;
    }
    const std::string excerpt = text.substr(firstReference, kMaxQuotedTextLength);
    if (!String::encodeXML(text.data(), nullptr)) {
        return fail(InvalidReference, excerpt);
    }
    text.resize(std::strlen(text.c_str()));
    return NoError;
}

XMLParser::Error XMLParser::enterSchemaElement(const std::string& name) {
    if (!isValidating()) {
        return NoError;
    }
    m_schemaElement = m_schemaElement->findChild(name.c_str());
    return m_schemaElement ? NoError : fail(InvalidChildElement, name);
}

bool XMLParser::initalizeSchema(const char* location) {
    File file;
    if (!*location ||
        file.openRead(File::Root::Bundle, Path::combine(m_schemaFolder.c_str(), location).c_str()) != ERROR_NONE) {
        return false;
    }
    const auto schema = makeRef<XMLSchema>();
    if (!schema->initialize(&file)) {
        return false;
    }
    m_schema = schema;
    m_schemaElement = m_schema->getRootWidget();
    return m_schemaElement != nullptr;
}

XMLParser::Error XMLParser::fail(Error error, std::string_view argument) {
    m_errorArgument = argument;
    return error;
}

bool XMLParser::parseToken(std::string& token, std::string_view delimiters) {
    token = advance(m_unread.find_first_of(delimiters));
    return !token.empty() && token.size() <= kMaxNameLength;
}

std::string_view XMLParser::advance(size_t count) {
    const std::string_view passed = m_unread.substr(0, count);
    m_line += static_cast<int>(std::count(passed.begin(), passed.end(), '\n'));
    m_unread.remove_prefix(passed.size());
    return passed;
}

bool XMLParser::skip(std::string_view expected) {
    if (!m_unread.starts_with(expected)) {
        return false;
    }
    advance(expected.size());
    return true;
}

bool XMLParser::skipPast(std::string_view terminator) {
    advance(m_unread.find(terminator));
    return skip(terminator);
}

void XMLParser::skipWhitespace() {
    advance(m_unread.find_first_not_of(kWhitespace));
}

} // namespace KTCore
