#pragma once

#include "KTCore/containers/Dictionary.h"
#include "KTCore/stream/Stream.h"
#include "KTCore/xml/XMLSchema.h"

#include <string>
#include <string_view>

namespace KTCore {

inline constexpr const char* XMLParserSchemaLocation = "xsi:noNamespaceSchemaLocation";

/// The event-based XML reader; a subclass overrides the hooks.
///
/// A reader keeps its place through element types: the number that onStartElement() returns comes back as the parent
/// type of the element's children, and as the type of its text and its end. Several top-level elements are accepted;
/// a byte-order mark, DOCTYPE and CDATA are not. The first error ends the parse and is logged with the document's name
/// and line. A parser serves one thread at a time.
class XMLParser {
public:
    enum Flag : unsigned char {
        Quiet = 1,           ///< Log no error; printError() can do so later.
        Validate = 2,        ///< Attach the schema that the document names.
        StripNamespaces = 4, ///< Drop the prefix of element names.
        KeepWhitespace = 8,  ///< Deliver text untrimmed, blank and empty runs included.
    };

    enum Error : int {
        NoError = 0,
        ContentRejected = 1,
        ElementRejected = 2,
        AttributeTransformRejected = 3,
        AttributeValueRejected = 4,
        EndElementRejected = 5,
        MissingBeginTag = 6,
        MissingEndTag = 7,
        MissingElementName = 8,
        UnknownElement = 9,
        MismatchedClosingElement = 10,
        MissingAttributeName = 11,
        MissingEqualSign = 12,
        MissingQuote = 13,
        MissingAttributeValue = 14,
        UnknownAttribute = 15,
        MalformedCommentBegin = 16,
        MissingCommentEnd = 17,
        MissingDeclarationEnd = 18,
        InvalidReference = 19,
        InvalidChildElement = 20,
        InvalidAttribute = 21,
        NestedTooDeeply = 22,
    };

    /// The parent type of top-level elements.
    static constexpr int kDocument = 0;
    /// What onStartElement() returns to stop the parse with an error.
    static constexpr int kReject = -1;
    /// Elements are read by recursion, and a server's reply must not be able to exhaust the stack.
    static constexpr int kMaxDepth = 256;

    virtual ~XMLParser() = default;

    /// Reads from the stream's position to its end. `name` labels messages; null means the stream's own name.
    bool parse(Stream* stream, const char* name = nullptr, unsigned char flags = 0);

    /// What ended the last parse.
    Error getLastError() const { return m_lastError; }
    int getLine() const { return m_line; }
    bool isValidating() const;

    /// Logs the error of the last parse, if there was one.
    void printError();
    /// Logs the message of an Error code.
    void reportError(int code);
    /// Logs a reader's own message with the document's name and the current line.
    void reportError(const char* format, ...) KT_PRINTF(2, 3);

protected:
    /// In every hook that returns bool, false stops the parse. onEndDocument() runs only after success.
    virtual bool onStartDocument() { return true; }
    virtual bool onEndDocument() { return true; }
    /// Returns the element's type, or kReject. Attribute names arrive in lower case.
    virtual int onStartElement(const char* name, const Dictionary& attributes, int parentType);
    virtual bool onEndElement(int type);
    /// One run of text between tags, terminated and with its references decoded.
    virtual bool onContent(int type, const char* text, int length);
    virtual bool transformAttributeValue(const char* name, String& value);
    virtual bool onValidateContent(const XMLSchema::Element* element, const char* text);
    virtual bool onValidateAttribute(const XMLSchema::Element* element, const XMLSchema::Attribute* attribute,
                                     const char* value);

    /// The bundle folder in which schemas are looked for.
    void setSchemaFolder(const char* folder) { m_schemaFolder = folder; }

private:
    Error parseMarkup(int parentType);
    Error parseElement(int parentType);
    Error parseClosingTag(const std::string& openingName);
    Error parseComment();
    Error parseDeclaration();
    Error parseElementName(std::string& name);
    Error parseAttributes(Dictionary& attributes);
    Error parseAttribute(std::string& name, std::string& value);
    Error storeAttribute(const std::string& name, const std::string& value, Dictionary& attributes);
    Error parseContent(int type);
    Error deliverText(int type, std::string_view text);
    Error processEscapeCodes(std::string& text);
    Error enterSchemaElement(const std::string& name);
    bool initalizeSchema(const char* location);
    Error fail(Error error, std::string_view argument);

    bool parseToken(std::string& token, std::string_view delimiters);
    std::string_view advance(size_t count);
    bool skip(std::string_view expected);
    bool skipPast(std::string_view terminator);
    void skipWhitespace();

    String m_name;
    std::string m_errorArgument;
    Error m_lastError = NoError;
    int m_line = 1;
    int m_depth = 0;
    std::string_view m_unread;
    unsigned char m_flags = 0;
    String m_schemaFolder;
    ObjectRef<XMLSchema> m_schema;
    const XMLSchema::Element* m_schemaElement = nullptr;
};

} // namespace KTCore
