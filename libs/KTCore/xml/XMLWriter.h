#pragma once

#include "KTCore/math/Fixed.h"
#include "KTCore/stream/Stream.h"

#include <string>
#include <string_view>
#include <vector>

namespace KTCore {

inline constexpr const char* XMLWriter_Declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

/// Writes XML onto a stream as it goes, one element a line, indented with tabs.
///
/// Values are escaped, names are not; a null text counts as empty. Attributes must come directly after their
/// element's start. A failed write is remembered: that operation and all later ones return false, so it is enough to
/// check close().
class XMLWriter {
public:
    enum Flag : unsigned char {
        Indented = 0,
        Compact = 1, ///< No line ends and no tabs.
    };

    virtual ~XMLWriter() = default;

    /// Holds a reference to the stream and writes the declaration.
    bool open(unsigned char flags, Stream* stream);
    /// Releases the stream without ending open elements. True when every write since open() succeeded.
    bool close();
    bool hasFailed() const { return m_failed; }

    bool writeStartElement(const char* name);
    bool writeEndElement();

    bool writeAttributeString(const char* name, const char* value);
    bool writeAttributeInt32(const char* name, int value);
    bool writeAttributeBool(const char* name, bool value);
    bool writeAttributeFixed(const char* name, ktFixed value, int decimals);
    bool writeAttributeFloat(const char* name, float value);

    bool writeContentString(const char* value);
    bool writeContentInt32(int value);
    bool writeContentBool(bool value);
    bool writeContentFloat(float value);

    /// A whole element with one value as its content.
    bool writeElementString(const char* name, const char* value);
    bool writeElementInt32(const char* name, int value);
    bool writeElementBool(const char* name, bool value);
    bool writeElementFloat(const char* name, float value);

private:
    /// What was written last.
    enum class State { Nothing, StartTag, Content, EndTag };

    void setState(State state);
    void writeEOL();
    void writeTabs(size_t count);
    bool flush();

    ObjectRef<Stream> m_stream;
    bool m_compact = false;
    bool m_failed = false;
    State m_state = State::Nothing;
    std::vector<std::string> m_openElements;
    std::string m_pending;
};

} // namespace KTCore
