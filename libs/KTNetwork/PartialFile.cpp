#include "KTNetwork/PartialFile.h"

#include "KTCore/Errors.h"
#include "KTCore/file/AtomicFile.h"
#include "KTCore/xml/XMLParser.h"
#include "KTCore/xml/XMLWriter.h"

#include <filesystem>

namespace KTNetwork {
namespace {

using KTCore::ERROR_NONE;
using KTCore::File;
using KTPlatform::Http::Headers;

constexpr File::Root kFullPath = File::Root::None;

/// Reads a property list that holds one dictionary of texts.
class MetadataReader : public KTCore::XMLParser {
public:
    Headers headers;

private:
    enum Element { Other, Key, Value };

    int onStartElement(const char* name, const KTCore::Dictionary&, int) override {
        const std::string_view element = name;
        return element == "key" ? Key : element == "string" ? Value : Other;
    }

    bool onContent(int element, const char* text, int) override {
        if (element == Key) {
            m_key = text;
        } else if (element == Value) {
            headers[m_key] = text;
        }
        return true;
    }

    std::string m_key;
};

Headers loadMetadata(const std::string& path) {
    File file;
    MetadataReader reader;
    const bool read = file.openRead(kFullPath, path.c_str()) == ERROR_NONE && reader.parse(&file);
    return read ? reader.headers : Headers();
}

bool saveMetadata(const std::string& path, const Headers& headers) {
    KTCore::AtomicFile file;
    if (file.open(kFullPath, path.c_str()) != ERROR_NONE) {
        return false;
    }
    KTCore::XMLWriter writer;
    writer.open(0, &file);
    writer.writeStartElement("plist");
    writer.writeAttributeString("version", "1.0");
    writer.writeStartElement("dict");
    for (const auto& [name, value] : headers) {
        writer.writeElementString("key", name.c_str());
        writer.writeElementString("string", value.c_str());
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.close();
    return file.commit() == ERROR_NONE;
}

bool describeSameFile(const Headers& saved, const Headers& fresh) {
    const auto agree = [&](const char* name) {
        return saved.contains(name) && fresh.contains(name) && saved.at(name) == fresh.at(name);
    };
    return agree("content-length") && agree("content-md5");
}

} // namespace

PartialFile::PartialFile(std::string destination)
    : m_destination(std::move(destination)), m_partPath(m_destination + ".part"), m_metaPath(m_destination + ".meta") {}

bool PartialFile::open() {
    close();
    return m_part.open(kFullPath, m_partPath.c_str(), File::Read | File::Write | File::Create) == ERROR_NONE;
}

bool PartialFile::adopt(const Headers& headers, int totalBytes) {
    if (size() <= totalBytes && describeSameFile(loadMetadata(m_metaPath), headers)) {
        return continueAt(size());
    }
    return continueAt(0) && m_part.sync() && saveMetadata(m_metaPath, headers);
}

bool PartialFile::continueAt(int offset) {
    if (offset > size()) {
        return false;
    }
    std::error_code error;
    std::filesystem::resize_file(m_partPath, static_cast<std::uintmax_t>(offset), error);
    m_part.seekBegin(offset);
    return !error;
}

void PartialFile::discard() {
    close();
    File::unlink(kFullPath, m_partPath.c_str());
}

bool PartialFile::commit() {
    const bool onDisk = m_part.sync();
    close();
    if (!onDisk || File::rename(kFullPath, m_partPath.c_str(), kFullPath, m_destination.c_str()) != ERROR_NONE) {
        return false;
    }
    File::unlink(kFullPath, m_metaPath.c_str());
    return true;
}

} // namespace KTNetwork
