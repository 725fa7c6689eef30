#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTCore/stream/Stream.h"
#include "KTCore/string/String.h"

#include <string_view>

namespace KTNetwork {

/// Writes a multipart/form-data body. Each operation tells whether everything so far was written.
class MultipartWriter {
public:
    MultipartWriter();
    MultipartWriter(const MultipartWriter&) = delete;
    MultipartWriter& operator=(const MultipartWriter&) = delete;
    ~MultipartWriter() { close(); }

    bool open(KTCore::Stream* stream);
    /// Unique to this writer; the request's content type must name it.
    const char* boundary() const { return m_boundary.c_str(); }

    bool startPart(const char* contentType);
    bool addPartHeader(const char* name, const char* value);
    bool appendPartBodyContent(const void* bytes, unsigned int count);
    bool appendPartBodyContent(const char* text);
    /// The stream's whole content; its position is left as it was.
    bool appendPartBodyContent(KTCore::Stream* content);
    /// Ends the last part, writes the closing boundary and lets go of the stream.
    bool close();

private:
    enum class State { OutsidePart, Headers, Body };

    void beginBody();
    void endPart();
    bool write(std::string_view bytes);
    bool writeLine(const KTCore::String& line = {});

    KTCore::ObjectRef<KTCore::Stream> m_stream;
    KTCore::String m_boundary;
    State m_state = State::OutsidePart;
    bool m_intact = true;
};

} // namespace KTNetwork
