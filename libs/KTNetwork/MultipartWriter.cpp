#include "KTNetwork/MultipartWriter.h"

#include "KTCore/system/Platform.h"

namespace KTNetwork {

using KTCore::String;

MultipartWriter::MultipartWriter() : m_boundary("-----KTMultipart_" + KTCore::createUUID()) {}

bool MultipartWriter::open(KTCore::Stream* stream) {
    m_stream = stream;
    m_state = State::OutsidePart;
    m_intact = true;
    return writeLine();
}

bool MultipartWriter::startPart(const char* contentType) {
    endPart();
    writeLine("--" + m_boundary);
    return addPartHeader("Content-Type", contentType);
}

bool MultipartWriter::addPartHeader(const char* name, const char* value) {
    m_state = State::Headers;
    return writeLine(String::formatted("%s: %s", name, value));
}

bool MultipartWriter::appendPartBodyContent(const void* bytes, unsigned int count) {
    beginBody();
    return write({static_cast<const char*>(bytes), count});
}

bool MultipartWriter::appendPartBodyContent(const char* text) {
    return appendPartBodyContent(text, static_cast<unsigned int>(String::getLength(text)));
}

bool MultipartWriter::appendPartBodyContent(KTCore::Stream* content) {
    beginBody();
    const int position = content->getPosition();
    content->seekBegin(0);
    m_intact = m_intact && m_stream && m_stream->writeStream(content) == content->getSize();
    content->seekBegin(position);
    return m_intact;
}

bool MultipartWriter::close() {
    if (m_state != State::OutsidePart) {
        endPart();
        writeLine("--" + m_boundary + "--");
    }
    m_stream.null();
    return m_intact;
}

void MultipartWriter::beginBody() {
    if (std::exchange(m_state, State::Body) != State::Body) {
        writeLine();
    }
}

void MultipartWriter::endPart() {
    if (m_state != State::OutsidePart) {
        beginBody();
        writeLine();
        m_state = State::OutsidePart;
    }
}

bool MultipartWriter::write(std::string_view bytes) {
    m_intact = m_intact && m_stream && (bytes.empty() || m_stream->writeBytes(bytes));
    return m_intact;
}

bool MultipartWriter::writeLine(const String& line) {
    return write(line + "\r\n");
}

} // namespace KTNetwork
