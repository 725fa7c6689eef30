#include "app/stores/XMLFile.h"

#include "KTCore/Errors.h"
#include "KTCore/file/AtomicFile.h"
#include "KTCore/string/Convert.h"
#include "KTCore/system/Console.h"

using namespace KTCore;

namespace {

constexpr size_t kBufferBytes = 64 * 1024;

/// Gathers the XML writer's many small pieces into few writes to the file beneath. Write only.
class WriteBuffer : public Stream {
public:
    explicit WriteBuffer(Stream& target) : m_target(target) {}

    int getSize() const override { return m_flushedBytes + static_cast<int>(m_bytes.size()); }
    int getPosition() const override { return getSize(); }
    int seekBegin(int) override { return ERROR_FAILED; }
    int seekCurrent(int) override { return ERROR_FAILED; }
    int read(void*, unsigned int) override { return ERROR_FAILED; }

    int write(const void* buffer, unsigned int count) override {
        if (m_failed) {
            return ERROR_FAILED;
        }
        m_bytes.append(static_cast<const char*>(buffer), count);
        return m_bytes.size() < kBufferBytes || flush() ? static_cast<int>(count) : ERROR_FAILED;
    }

    /// False once any write to the file beneath has failed.
    bool flush() {
        m_failed = m_failed || !m_target.writeBytes(m_bytes);
        m_flushedBytes += static_cast<int>(m_bytes.size());
        m_bytes.clear();
        return !m_failed;
    }

private:
    Stream& m_target;
    std::string m_bytes;
    int m_flushedBytes = 0;
    bool m_failed = false;
};

int writeAside(File::Root root, const char* fileName, const std::function<void(XMLWriter&)>& writeContent) {
    AtomicFile file;
    if (file.open(root, fileName) != ERROR_NONE) {
        return ERROR_FILE_ACCESS;
    }
    WriteBuffer buffer(file);
    XMLWriter writer;
    writer.open(XMLWriter::Indented, &buffer);
    writeContent(writer);
    const bool written = writer.close() && buffer.flush();
    return written && file.commit() == ERROR_NONE ? ERROR_NONE : ERROR_FAILED;
}

} // namespace

void writeCoordinates(XMLWriter& writer, const KTNav::GeoPoint& point) {
    writer.writeElementFloat(kLatitudeElement, static_cast<float>(point.getLatitude()));
    writer.writeElementFloat(kLongitudeElement, static_cast<float>(point.getLongitude()));
}

void readCoordinate(const char* element, const char* text, KTNav::GeoPoint& point) {
    if (isElement(element, kLatitudeElement)) {
        point.setLatitude(Convert::toFloat(text));
    } else if (isElement(element, kLongitudeElement)) {
        point.setLongitude(Convert::toFloat(text));
    }
}

int replaceXMLFile(const char* fileName, const std::function<void(XMLWriter&)>& writeContent, File::Root root) {
    const int result = writeAside(root, fileName, writeContent);
    if (result != ERROR_NONE) {
        Console::printError("App", "Couldn't write %s; the previous file stays.", fileName);
    }
    return result;
}

std::optional<std::string> StoredXMLFile::read() {
    const Path path(m_root, m_fileName);
    std::optional<std::string> contents = File::readContents(path);
    m_isUnreadable = !contents && File::doesExist(path);
    if (m_isUnreadable) {
        Console::printError("App", "Couldn't read %s; it is kept as it is, and changes are not saved over it.",
                            m_fileName);
    }
    return contents;
}

int StoredXMLFile::replace(const std::function<void(XMLWriter&)>& writeContent) const {
    if (m_isUnreadable) {
        Console::printError("App", "Couldn't write %s; the previous file stays.", m_fileName);
        return ERROR_FILE_ACCESS;
    }
    return replaceXMLFile(m_fileName, writeContent, m_root);
}
