#include "KTCore/xml/XMLWriter.h"

namespace KTCore {
namespace {

void appendEscaped(std::string& output, const char* text) {
    for (const char character : std::string_view(text ? text : "")) {
        switch (character) {
        case '&':
            output += "&amp;";
            break;
        case '<':
            output += "&lt;";
            break;
        case '>':
            output += "&gt;";
            break;
        case '"':
            output += "&quot;";
            break;
        case '\'':
            output += "&apos;";
            break;
        default:
            output += character;
        }
    }
}

String toText(int value) {
    return String::formatted("%d", value);
}

String toText(bool value) {
    return value ? "true" : "false";
}

String toText(float value) {
    return String::formatted("%f", value);
}

} // namespace

bool XMLWriter::open(unsigned char flags, Stream* stream) {
    m_stream = stream;
    m_compact = flags & Compact;
    m_failed = false;
    m_state = State::Nothing;
    m_openElements.clear();
    m_pending = XMLWriter_Declaration;
    writeEOL();
    return flush();
}

bool XMLWriter::close() {
    m_stream.null();
    return !m_failed;
}

bool XMLWriter::writeStartElement(const char* name) {
    setState(State::StartTag);
    writeTabs(m_openElements.size());
    m_pending.append("<").append(name);
    m_openElements.emplace_back(name);
    return flush();
}

bool XMLWriter::writeEndElement() {
    if (m_openElements.empty()) {
        return !m_failed;
    }
    const State previous = m_state;
    setState(State::EndTag);
    if (previous == State::EndTag) {
        writeTabs(m_openElements.size() - 1);
    }
    if (previous != State::StartTag) {
        m_pending.append("</").append(m_openElements.back()).append(">");
    }
    m_openElements.pop_back();
    if (m_openElements.empty()) {
        m_state = State::Nothing;
    }
    writeEOL();
    return flush();
}

bool XMLWriter::writeAttributeString(const char* name, const char* value) {
    m_pending.append(" ").append(name).append("=\"");
    appendEscaped(m_pending, value);
    m_pending += '"';
    return flush();
}

bool XMLWriter::writeAttributeFixed(const char* name, ktFixed value, int decimals) {
    return writeAttributeString(name, value.ToString(decimals));
}

bool XMLWriter::writeContentString(const char* value) {
    setState(State::Content);
    appendEscaped(m_pending, value);
    return flush();
}

bool XMLWriter::writeElementString(const char* name, const char* value) {
    writeStartElement(name);
    writeContentString(value);
    return writeEndElement();
}

bool XMLWriter::writeAttributeInt32(const char* name, int value) {
    return writeAttributeString(name, toText(value).c_str());
}

bool XMLWriter::writeContentInt32(int value) {
    return writeContentString(toText(value).c_str());
}

bool XMLWriter::writeElementInt32(const char* name, int value) {
    return writeElementString(name, toText(value).c_str());
}

bool XMLWriter::writeAttributeBool(const char* name, bool value) {
    return writeAttributeString(name, toText(value).c_str());
}

bool XMLWriter::writeContentBool(bool value) {
    return writeContentString(toText(value).c_str());
}

bool XMLWriter::writeElementBool(const char* name, bool value) {
    return writeElementString(name, toText(value).c_str());
}

bool XMLWriter::writeAttributeFloat(const char* name, float value) {
    return writeAttributeString(name, toText(value).c_str());
}

bool XMLWriter::writeContentFloat(float value) {
    return writeContentString(toText(value).c_str());
}

bool XMLWriter::writeElementFloat(const char* name, float value) {
    return writeElementString(name, toText(value).c_str());
}

void XMLWriter::setState(State state) {
    if (m_state == State::StartTag) {
        m_pending += state == State::EndTag ? "/>" : ">";
        if (state == State::StartTag) {
            writeEOL();
        }
    }
    m_state = state;
}

void XMLWriter::writeEOL() {
    if (!m_compact) {
        m_pending += '\n';
    }
}

void XMLWriter::writeTabs(size_t count) {
    if (!m_compact) {
        m_pending.append(count, '\t');
    }
}

bool XMLWriter::flush() {
    m_failed = m_failed || m_stream.isNull() || !m_stream->writeBytes(m_pending);
    m_pending.clear();
    return !m_failed;
}

} // namespace KTCore
